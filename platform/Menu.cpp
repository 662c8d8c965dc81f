/*
 * Appends items through the current backend; without one the answer is FALSE.
 */
#include "platform/Menu.h"

BOOL CMenu::AppendMenu(UINT nFlags, UINT nIDNewItem, const char* lpszNewItem)
{
    platform::UiBackend* ui = platform::GetUiBackend();
    return ui ? ui->AppendMenuItem(m_hMenu, nFlags, nIDNewItem, lpszNewItem) : FALSE;
}

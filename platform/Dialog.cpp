/*
 * Runs modal dialogs on the UI backend and routes their events to handlers. DoModal hands the
 * dialog to the backend; commands come back through SendCommand and Dispatch, which search the
 * message maps, and OnOK or OnCancel then reaches EndDialog, which asks the backend to finish.
 * Member and control values are exchanged at the start by OnInitDialog and again by OnOK before
 * closing.
 */
#include "platform/Dialog.h"

#include "platform/ErrorReport.h"
#include "platform/WinApp.h"

// Defaults for every dialog. This map has no base, so the search ends here, and a derived map with
// its own IDOK entry is met first and wins.
const platform::MessageMapEntry CDialog::s_entries[] = {
    ON_COMMAND(IDOK, &CDialog::OnOK),
    ON_COMMAND(IDCANCEL, &CDialog::OnCancel),
};
const platform::MessageMap CDialog::s_messageMap = {nullptr, CDialog::s_entries,
                                                    sizeof s_entries / sizeof s_entries[0]};

// FindPeer yields null when no peer is registered under the id, and that null is passed on to the
// control.
void DDX_Control(CDataExchange* pDX, int id, CWnd& control)
{
    control.AttachControl(id, pDX->m_pDlgWnd->FindPeer(id));
}

CDialog::CDialog(UINT templateId, CWnd* parent) : m_nIDTemplate(templateId), m_pParentWnd(parent) {}

CDialog::~CDialog() = default;

// Without a usable backend the caller gets IDCANCEL, just as if the user had cancelled.
int CDialog::DoModal()
{
    platform::UiBackend* ui = platform::GetUiBackend();
    if (!ui || ui->BoxesEnded())
        return IDCANCEL;
    // Without an explicit parent the main window owns it (none while the main
    // dialog itself starts); without an application object, the active window.
    platform::WindowHandle owner = nullptr;
    if (m_pParentWnd)
        owner = m_pParentWnd->m_hWnd;
    else if (CWnd* pMain = AfxGetMainWnd())
        owner = pMain != this ? pMain->m_hWnd : nullptr;
    else
        owner = ui->GetActiveWindow();
    // The backend's return value replaces whatever EndDialog stored during the run.
    m_nModalResult = ui->RunModal(*this, owner);
    return m_nModalResult;
}

void CDialog::EndDialog(int result)
{
    m_nModalResult = result;
    if (platform::UiBackend* ui = platform::GetUiBackend())
        ui->EndModal(*this, result);
}

// TRUE reads the controls into the members, FALSE writes the members to the controls.
BOOL CDialog::UpdateData(BOOL saveAndValidate)
{
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(&dx);
    return TRUE;
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::PreTranslateKey(UINT, BOOL) { return FALSE; }

// The flag starts FALSE, so a key counts as not taken unless PreTranslateKey finished and said
// otherwise.
bool CDialog::TranslateKey(UINT nChar, bool bShift) noexcept
{
    BOOL taken = FALSE;
    platform::RunGuarded(m_hWnd, [&] { taken = PreTranslateKey(nChar, bShift ? TRUE : FALSE); });
    return taken != FALSE;
}

// Values are saved before the dialog ends, while its controls still exist.
void CDialog::OnOK()
{
    if (UpdateData(TRUE))
        EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

const platform::MessageMap* CDialog::GetMessageMap() const { return &s_messageMap; }

platform::ControlPeer* CDialog::FindPeer(int id) const
{
    auto it = m_peers.find(id);
    return it == m_peers.end() ? nullptr : it->second;
}

bool CDialog::SendCommand(UINT id, UINT code) noexcept
{
    platform::Event e;
    e.kind = platform::EventKind::Command;
    e.id = id;
    e.code = code;
    return Dispatch(e);
}

namespace {

// Id and code matter only for commands; any other kind matches on the kind alone.
bool Matches(const platform::MessageMapEntry& entry, const platform::Event& e)
{
    if (entry.kind != e.kind)
        return false;
    if (e.kind != platform::EventKind::Command)
        return true;
    return entry.id == e.id && entry.code == e.code;
}

}  // namespace

// Searches from the most derived map to the base and stops at the first match, so one handler at
// most runs per event. True means that an entry was found, not that its handler succeeded. The
// event is passed by reference, so a handler can change it for the caller.
bool CDialog::Dispatch(platform::Event& event) noexcept
{
    for (const platform::MessageMap* map = GetMessageMap(); map; map = map->base) {
        for (std::size_t i = 0; i < map->count; ++i) {
            const platform::MessageMapEntry& entry = map->entries[i];
            if (!Matches(entry, event))
                continue;
            platform::RunGuarded(m_hWnd, [&] { entry.call(*this, event); });
            return true;
        }
    }
    return false;
}

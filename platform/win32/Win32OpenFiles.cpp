// The common open-file dialog with an answer buffer that grows with the
// choice. The dialog writes its answer into the caller's buffer and fails when
// it does not fit, so the hook makes the buffer large enough before it is
// filled: when the selection changes, and when OK is pressed (a typed or
// pasted list of names changes no selection), from the lengths of the folder
// and of the file-name field.
#include "platform/win32/Win32FileAnswer.h"
#include "platform/win32/Win32Ui.h"

#include <dlgs.h>

#include <algorithm>
#include <exception>
#include <vector>

namespace platform::win32 {

namespace {

const wchar_t kAnswerProp[] = L"QuorvaleOpenFilesAnswer";

// One run of the dialog: the growing buffer and the dialog's own window
// procedure, which the OK check sits in front of.
struct Answer {
    std::vector<wchar_t> buffer;
    OPENFILENAMEW* ofn = nullptr;  // the structure the dialog reads
    WNDPROC dialogProc = nullptr;
    // What growing threw inside the dialog's procedures, thrown again once
    // the dialog is over (the answer, not grown, then fails as too small).
    std::exception_ptr failure;
};

// The answer is at most the folder and its NUL, then each name of the field
// with a NUL (in the field each has two quotes and a blank), and one more
// NUL; typed paths that leave the folder are counted in twice over.
void GrowUnguarded(HWND dialog, Answer& answer)
{
    const LRESULT folder = SendMessageW(dialog, CDM_GETFOLDERPATH, 0, 0);
    const LRESULT spec = SendMessageW(dialog, CDM_GETSPEC, 0, 0);
    const std::size_t need = 2 * (static_cast<std::size_t>(folder > 0 ? folder : 0)
                                  + static_cast<std::size_t>(spec > 0 ? spec : 0)) + MAX_PATH;
    if (!answer.ofn || need <= answer.buffer.size())
        return;
    // At least doubled: a selection grows one file at a time.
    answer.buffer.assign(std::max(need, 2 * answer.buffer.size()), L'\0');
    answer.ofn->lpstrFile = answer.buffer.data();
    answer.ofn->nMaxFile = static_cast<DWORD>(answer.buffer.size());
}

// Called from the dialog's procedures: nothing may unwind into them.
void Grow(HWND dialog, Answer& answer) noexcept
{
    try {
        GrowUnguarded(dialog, answer);
    } catch (...) {
        if (!answer.failure)
            answer.failure = std::current_exception();
    }
}

// In front of the dialog's own procedure: OK, by the button or by Enter in
// the field, first makes room for what the field holds.
LRESULT CALLBACK BeforeOk(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* answer = static_cast<Answer*>(GetPropW(dialog, kAnswerProp));
    if (!answer)
        return DefWindowProcW(dialog, message, wParam, lParam);
    const WNDPROC next = answer->dialogProc;
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK)
        Grow(dialog, *answer);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(next));
        RemovePropW(dialog, kAnswerProp);
    }
    return CallWindowProcW(next, dialog, message, wParam, lParam);
}

// Also what keeps the classic Explorer-style dialog: asking for a hook does.
UINT_PTR CALLBACK Hook(HWND hook, UINT message, WPARAM, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        const auto* ofn = reinterpret_cast<const OPENFILENAMEW*>(lParam);
        SetWindowLongPtrW(hook, DWLP_USER, ofn->lCustData);
        return TRUE;
    }
    auto* answer = reinterpret_cast<Answer*>(GetWindowLongPtrW(hook, DWLP_USER));
    if (message != WM_NOTIFY || !answer)
        return 0;
    const auto* notify = reinterpret_cast<const OFNOTIFYW*>(lParam);
    HWND dialog = GetParent(hook);
    switch (notify->hdr.code) {
    case CDN_INITDONE:
        answer->ofn = notify->lpOFN;
        // The field takes as many names as are chosen or pasted.
        SendDlgItemMessageW(dialog, cmb13, CB_LIMITTEXT, 0, 0);
        SendDlgItemMessageW(dialog, edt1, EM_SETLIMITTEXT, 0, 0);
        SetPropW(dialog, kAnswerProp, answer);
        answer->dialogProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(BeforeOk)));
        break;
    case CDN_SELCHANGE:
        Grow(dialog, *answer);
        break;
    default:
        break;
    }
    return 0;
}

}  // namespace

int Win32Ui::OpenFiles(const OpenFileRequest& request, std::string& answer, std::size_t* fileOffset)
{
    // The label, a NUL, the pattern, a NUL, and the NUL that ends the list.
    std::wstring filter = Widen(request.filterLabel);
    filter.push_back(L'\0');
    filter += Widen(request.filterPattern);
    filter.push_back(L'\0');

    Answer grown;
    grown.buffer.assign(4096, L'\0');
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = Hwnd(request.owner);
    ofn.hInstance = m_instance;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = grown.buffer.data();
    ofn.nMaxFile = static_cast<DWORD>(grown.buffer.size());
    ofn.Flags = request.flags | OFN_ENABLEHOOK | OFN_ENABLESIZING;
    ofn.lpfnHook = Hook;
    ofn.lCustData = reinterpret_cast<LPARAM>(&grown);
    grown.ofn = &ofn;
    const BOOL chosen = GetOpenFileNameW(&ofn);
    if (grown.failure)
        std::rethrow_exception(grown.failure);
    if (!chosen)
        return IDCANCEL;
    // The dialog answers in the buffer last given to it.
    return NarrowFileAnswer(grown.buffer.data(), grown.buffer.size(), ofn.nFileOffset, answer, fileOffset)
               ? IDOK
               : IDCANCEL;
}

}  // namespace platform::win32

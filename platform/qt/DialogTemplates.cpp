/*
 * Builds a table of dialog templates by including the resource list with its macros defined to
 * append entries. The first lookup fills the table, which then stays unchanged, so the pointers
 * handed out remain valid.
 */
#include "platform/qt/DialogTemplates.h"

#include "res/resource.h"
#include "res/version.h"

namespace {

constexpr bool kExtended_DIALOGEX = true;
constexpr bool kExtended_DIALOG = false;

std::vector<DialogTemplate> BuildTemplates()
{
    std::vector<DialogTemplate> all;
// The kind is pasted into a constant's name: DIALOGEX picks kExtended_DIALOGEX, which is true.
// Controls join the last dialog added, so they must follow their own RES_DIALOG.
#define RES_DIALOG(id, kind, x, y, cx, cy, style, exStyle, caption, pointSize, face) \
    all.push_back({id, kExtended_##kind, x, y, cx, cy, style, exStyle, caption, pointSize, face, {}});
#define RES_CONTROL(cls, text, id, x, y, cx, cy, style) \
    all.back().controls.push_back({cls, text, 0, id, x, y, cx, cy, style});
#define RES_ICON_CONTROL(icon, id, x, y, cx, cy, style) \
    all.back().controls.push_back({"Static", "", icon, id, x, y, cx, cy, style});
#define RES_DIALOG_END(id)
#include "res/dialogs.inc"
#undef RES_DIALOG
#undef RES_CONTROL
#undef RES_ICON_CONTROL
#undef RES_DIALOG_END
    return all;
}

}  // namespace

const DialogTemplate* FindDialogTemplate(UINT id)
{
    static const std::vector<DialogTemplate> templates = BuildTemplates();
    for (const DialogTemplate& t : templates)
        if (t.id == id)
            return &t;
    return nullptr;
}

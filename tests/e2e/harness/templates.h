// Dialog templates as stored in Pellio.exe, and the check of their items.
#ifndef PELLIO_E2E_TEMPLATES_H
#define PELLIO_E2E_TEMPLATES_H

#include <windows.h>
#include <string>
#include <vector>

namespace e2e {

// A dialog template (DLGTEMPLATEEX) as stored in Pellio.exe. Class names
// of the system classes come as their lower-case names, other ordinals as
// "#n".
struct DialogItem {
    DWORD exStyle, style;
    short x, y, cx, cy;
    DWORD id;
    std::string className, text;
    WORD extraBytes;
};
struct DialogTemplate {
    WORD version, signature;
    DWORD exStyle, style;
    short x, y, cx, cy;
    std::string menu, className, title;
    WORD points, weight;
    BYTE italic, charset;
    std::string face;
    std::vector<DialogItem> items;
};
bool ReadDialogTemplate(int id, DialogTemplate* out);

// One control of a dialog template as a test expects it.
struct TemplateControl {
    int id;
    const char* className;
    const char* text;
    int x, y, w, h;
    DWORD style;
};
// Checks every item of t against the expected controls, in order.
void ExpectTemplateItems(const DialogTemplate& t, const TemplateControl* controls, size_t count);
template <size_t N>
void ExpectTemplateItems(const DialogTemplate& t, const TemplateControl (&controls)[N])
{
    ExpectTemplateItems(t, controls, N);
}

}  // namespace e2e

#endif

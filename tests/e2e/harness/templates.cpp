// Dialog templates read out of the built Pellio.exe.
#include "templates.h"
#include "internal.h"
#include "unix.h"

#include <gtest/gtest.h>
#include <cctype>
#include <cstring>

namespace e2e {

// Reads the parts of a DLGTEMPLATEEX in their order.
namespace {
// Reads a dialog resource in place: p starts at base and every read moves it on, so the calls must
// follow the DLGTEMPLATEEX field order; memcpy reads values that may sit on unaligned addresses.
struct TemplateReader {
    const BYTE* base;
    const BYTE* p;
    WORD Word() { WORD v; memcpy(&v, p, 2); p += 2; return v; }
    DWORD Dword() { DWORD v; memcpy(&v, p, 4); p += 4; return v; }
    short Short() { return (short)Word(); }
    std::string Text()
    {
        std::wstring w;
        // Takes UTF-16 words up to and including the zero one, so p ends just past the terminator.
        for (WORD c; (c = Word()) != 0;)
            w += (wchar_t)c;
        char out[512] = "";
        WideCharToMultiByte(1251, 0, w.c_str(), -1, out, sizeof out, NULL, NULL);
        return out;
    }
    // A first word of 0xFFFF marks an ordinal; anything else starts a string. The word is only
    // peeked at, so Text() reads the string from its first character.
    std::string NameOrOrdinal()
    {
        WORD first;
        memcpy(&first, p, 2);
        if (first != 0xFFFF)
            return Text();
        p += 2;
        switch (WORD ordinal = Word()) {
        case 0x80: return "button";
        case 0x81: return "edit";
        case 0x82: return "static";
        case 0x83: return "listbox";
        case 0x84: return "scrollbar";
        case 0x85: return "combobox";
        // Ordinals outside the system classes come back as their number, e.g. 5 gives "#5".
        default: return "#" + std::to_string(ordinal);
        }
    }
    // Rounds the offset from base up to a multiple of 4, where each item starts: offset 42 gives
    // 44, and 44 stays 44.
    void Align() { p = base + ((p - base + 3) & ~(size_t)3); }
};
}  // namespace

bool ReadDialogTemplate(int id, DialogTemplate* out)
{
    std::string exe = ToWindowsPath(BuiltProgram());
    // Loaded as a data file, so only its resources are mapped and none of its code runs.
    HMODULE module = LoadLibraryExA(exe.c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE);
    if (!module)
        return false;
    HRSRC res = FindResourceA(module, MAKEINTRESOURCEA(id), (LPCSTR)RT_DIALOG);
    const BYTE* data = res ? (const BYTE*)LockResource(LoadResource(module, res)) : NULL;
    if (!data) {
        FreeLibrary(module);
        return false;
    }
    TemplateReader t = { data, data };
    DialogTemplate& d = *out;
    d.version = t.Word();
    d.signature = t.Word();
    t.Dword();   // help id
    d.exStyle = t.Dword();
    d.style = t.Dword();
    WORD count = t.Word();
    d.x = t.Short();
    d.y = t.Short();
    d.cx = t.Short();
    d.cy = t.Short();
    d.menu = t.NameOrOrdinal();
    d.className = t.NameOrOrdinal();
    d.title = t.Text();
    d.points = d.weight = 0;
    d.italic = d.charset = 0;
    // The font fields are present only when the style has DS_SETFONT.
    if (d.style & DS_SETFONT) {
        d.points = t.Word();
        d.weight = t.Word();
        d.italic = *t.p++;
        d.charset = *t.p++;
        d.face = t.Text();
    }
    d.items.clear();
    for (WORD i = 0; i < count; i++) {
        DialogItem item;
        t.Align();
        t.Dword();   // help id
        item.exStyle = t.Dword();
        item.style = t.Dword();
        item.x = t.Short();
        item.y = t.Short();
        item.cx = t.Short();
        item.cy = t.Short();
        item.id = t.Dword();
        item.className = t.NameOrOrdinal();
        // Lower-cased so a class named by string compares equal to the names that ordinals give.
        for (char& c : item.className)
            c = (char)tolower((unsigned char)c);
        item.text = t.NameOrOrdinal();
        item.extraBytes = t.Word();
        // Skips the creation data, whose size in bytes the word before it gives.
        t.p += item.extraBytes;
        d.items.push_back(item);
    }
    // Freed only after every field has been copied out, since data points into the module.
    FreeLibrary(module);
    return true;
}

void ExpectTemplateItems(const DialogTemplate& t, const TemplateControl* controls, size_t count)
{
    // A count that differs is reported, and then only the items both lists have are compared.
    EXPECT_EQ(t.items.size(), count);
    for (size_t i = 0; i < t.items.size() && i < count; i++) {
        const TemplateControl& k = controls[i];
        const DialogItem& item = t.items[i];
        SCOPED_TRACE(k.text);
        SCOPED_TRACE(k.id);
        EXPECT_EQ(item.exStyle, 0u);
        EXPECT_EQ(item.style, k.style);
        EXPECT_EQ(item.x, k.x);
        EXPECT_EQ(item.y, k.y);
        EXPECT_EQ(item.cx, k.w);
        EXPECT_EQ(item.cy, k.h);
        EXPECT_EQ((int)item.id, k.id);
        EXPECT_EQ(item.className, k.className);
        EXPECT_EQ(item.text, k.text);
        EXPECT_EQ(item.extraBytes, 0);   // no creation data
    }
}

}  // namespace e2e

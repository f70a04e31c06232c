/*
 * Reads the high contrast colours and the text size afresh from Windows on each call. The two are
 * read apart, and one that is off, absent or unreadable leaves its member as ReadingPreferences
 * constructs it.
 */
#include "platform/reading_preferences.h"

#include <windows.h>

namespace zv::platform {

namespace {

// A COLORREF keeps red in its lowest byte, the result in its highest of three: 0x00332211 becomes
// 0x112233.
std::uint32_t colour_of(int element) {
    const COLORREF colour = GetSysColor(element);
    return (static_cast<std::uint32_t>(GetRValue(colour)) << 16) |
           (static_cast<std::uint32_t>(GetGValue(colour)) << 8) | GetBValue(colour);
}

}  // namespace

ReadingPreferences reading_preferences() {
    ReadingPreferences preferences;
    HIGHCONTRASTW contrast{};
    contrast.cbSize = sizeof(contrast);
    if (SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof(contrast), &contrast, 0) &&
        (contrast.dwFlags & HCF_HIGHCONTRASTON) != 0)
        preferences.high_contrast = ContrastColours{colour_of(COLOR_WINDOWTEXT),
                                                    colour_of(COLOR_WINDOW)};
    // The "Text size" of the accessibility settings, in percent (100 to 225); absent until the
    // user moves it.
    DWORD percent = 0;
    DWORD size = sizeof(percent);
    // A value outside the range is ignored, not clamped; 150 gives 1.5.
    if (RegGetValueW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Accessibility", L"TextScaleFactor",
                     RRF_RT_REG_DWORD, nullptr, &percent, &size) == ERROR_SUCCESS &&
        percent >= 100 && percent <= 225)
        preferences.text_scale = static_cast<float>(percent) / 100.0f;
    return preferences;
}

}  // namespace zv::platform

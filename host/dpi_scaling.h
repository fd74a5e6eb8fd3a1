#pragma once

// Logical pixels to physical pixels for a monitor's DPI: one logical pixel is one physical pixel at 96 DPI,
// and every value is scaled on its own and truncated toward zero (origin 10 at 120 DPI is 12, not 13).
// Qt scales the window's logical geometry itself; this is the same rule for the native window code that
// runs without Qt, and what the window's physical geometry is checked against.
// Free of Qt so that the Windows-only code can use it as it is.
class DpiScaling final {
public:
    static constexpr unsigned baseDpi = 96;

    struct Rect {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        friend bool operator==(const Rect&, const Rect&) = default;
    };

    static double scaleFactor(unsigned dpi) { return static_cast<double>(dpi) / baseDpi; }
    static int scale(int logical, unsigned dpi);
    static Rect scale(const Rect& logical, unsigned dpi);
};

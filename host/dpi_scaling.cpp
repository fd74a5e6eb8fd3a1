/*
 * The rectangle overload sends each field through the integer one: width 1280 at 144 DPI becomes
 * 1920.
 */
#include "dpi_scaling.h"

int DpiScaling::scale(int logical, unsigned dpi)
{
    return static_cast<int>(static_cast<double>(logical) * scaleFactor(dpi));
}

DpiScaling::Rect DpiScaling::scale(const Rect& logical, unsigned dpi)
{
    return {scale(logical.x, dpi), scale(logical.y, dpi), scale(logical.width, dpi),
            scale(logical.height, dpi)};
}

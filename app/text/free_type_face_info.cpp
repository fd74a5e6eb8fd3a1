#include "free_type_face_info.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

namespace {

// OS/2 width classes 1..9 on fontconfig's scale (100 = normal).
int widthFromClass(int widthClass)
{
    static constexpr int widths[] = {50, 63, 75, 87, 100, 113, 125, 150, 200};
    return widths[qBound(1, widthClass, 9) - 1];
}

} // namespace

FreeTypeFaceInfo FreeTypeFaceInfo::read(FT_FaceRec_* face)
{
    FreeTypeFaceInfo info;
    info.family = QString::fromUtf8(face->family_name ? face->family_name : "");
    info.style = QString::fromUtf8(face->style_name ? face->style_name : "");
    info.italic = face->style_flags & FT_STYLE_FLAG_ITALIC;
    info.weight = (face->style_flags & FT_STYLE_FLAG_BOLD) ? 700 : 400;
    if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        os2 && os2->version != 0xFFFF) {
        if (os2->usWeightClass >= 1 && os2->usWeightClass <= 1000)
            info.weight = os2->usWeightClass;
        info.width = widthFromClass(os2->usWidthClass);
    }
    return info;
}

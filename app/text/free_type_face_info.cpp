/*
 * Collects a face's names, slant and weight, starting from FreeType's style flags and letting a
 * usable OS/2 table override the weight.
 */
#include "free_type_face_info.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

FreeTypeFaceInfo FreeTypeFaceInfo::read(FT_FaceRec_* face)
{
    FreeTypeFaceInfo info;
    info.family = QString::fromUtf8(face->family_name ? face->family_name : "");
    info.style = QString::fromUtf8(face->style_name ? face->style_name : "");
    info.italic = face->style_flags & FT_STYLE_FLAG_ITALIC;
    info.weight = (face->style_flags & FT_STYLE_FLAG_BOLD) ? 700 : 400;
    // Version 0xFFFF marks a missing table; a class of 0 is out of range, so 400 or 700 stands.
    if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        os2 && os2->version != 0xFFFF && os2->usWeightClass >= 1 && os2->usWeightClass <= 1000)
        info.weight = os2->usWeightClass;
    return info;
}

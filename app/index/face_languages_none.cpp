#include "face_languages.h"

// Without fontconfig there are no orthographies to read the languages against.
QStringList FaceLanguages::read(FT_FaceRec_*)
{
    return {};
}

/*
 * Picks a font face for a text by scoring the candidates on slant, weight and width, and works out
 * axis coordinates when the slant comes from a variable axis. textFaces() sends each weight
 * through textFace(), which asks nearest() and then fills in the axes, unless a chosen style has
 * settled the face first. nearest() and styleNamed() hand back one of the caller's own pointers,
 * so the result lives only as long as the caller's faces.
 */
#include "family_styles.h"

#include "index/face_facts.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

// The pointer goes into face.axes, so it holds only while the face lives and its axes are left
// alone.
const FaceFacts::Axis* axis(const FaceFacts& face, QLatin1String tag)
{
    const auto found = std::find_if(face.axes.cbegin(), face.axes.cend(),
                                    [tag](const FaceFacts::Axis& axis) { return axis.tag == tag; });
    return found == face.axes.cend() ? nullptr : &*found;
}

// Whether an axis takes the face to the other slant: a negative slant leans right, as italics do.
bool reachesSlant(const FaceFacts& face, bool italic)
{
    const FaceFacts::Axis* ital = axis(face, QLatin1String("ital"));
    const FaceFacts::Axis* slnt = axis(face, QLatin1String("slnt"));
    if (italic)
        return (ital && ital->maximum >= 1) || (slnt && slnt->minimum < 0);
    return (ital && ital->minimum <= 0) || (slnt && slnt->maximum >= 0);
}

// Zero inside the range the face covers, otherwise the distance to the nearer end: for weight 900
// a fixed 400 face is 500 off, a 100 to 700 axis only 200.
int weightOff(const FaceFacts& face, int weight)
{
    int low = face.weight;
    int high = face.weight;
    if (const FaceFacts::Axis* wght = axis(face, QLatin1String("wght"))) {
        // Rounded inwards, so a whole weight counted as reached really lies on the axis: a minimum
        // of 300.5 gives 301.
        low = int(std::ceil(wght->minimum));
        high = int(std::floor(wght->maximum));
    }
    return weight < low ? low - weight : weight > high ? weight - high : 0;
}

} // namespace

const FaceFacts* FamilyStyles::nearest(const QList<const FaceFacts*>& faces, int weight, bool italic)
{
    const FaceFacts* best = nullptr;
    int bestDistance = 0;
    for (const FaceFacts* face : faces) {
        // For an italic 900 at normal width, an upright 100 to 900 file with a slant axis scores
        // 1, an italic fixed at 400 scores 1000 and an upright fixed Black 10000.
        const int slant = face->italic == italic ? 0 : reachesSlant(*face, italic) ? 1 : 10000;
        // Weight before width: a condensed Black is nearer a Black text than a normal-width Regular is.
        const int distance = slant + 2 * weightOff(*face, weight) + std::abs(face->width - 5);
        // Strictly less, so on a tie the earlier face stays and the order of the list decides.
        if (!best || distance < bestDistance) {
            best = face;
            bestDistance = distance;
        }
    }
    return best;
}

FamilyStyles::TextFace FamilyStyles::textFace(const QList<const FaceFacts*>& faces, int weight, bool italic)
{
    const FaceFacts* face = nearest(faces, weight, italic);
    if (!face)
        return {};
    TextFace text{textStyle(*face), {}};
    if (face->italic == italic || !reachesSlant(*face, italic))
        return text;
    // Every axis is given, so the optical size stays at its default rather than following the pixel size.
    for (const FaceFacts::Axis& each : face->axes) {
        double value = each.defaultValue;
        if (each.tag == QLatin1String("wght"))
            value = weight;
        else if (each.tag == QLatin1String("ital"))
            value = italic ? 1 : 0;
        else if (each.tag == QLatin1String("slnt"))
            value = italic ? each.minimum : 0;
        // One value per axis, in the order of face->axes. Weight 900 on a 100 to 700 axis becomes
        // 700.
        text.coordinates.append(std::clamp(value, each.minimum, each.maximum));
    }
    return text;
}

QList<FamilyStyles::TextFace> FamilyStyles::textFaces(const QList<const FaceFacts*>& faces,
                                                      const QString& chosen, const QList<int>& weights)
{
    // An unknown name gives null just as an empty one does, and the texts then take their nearest
    // upright faces. A found style of weight 300 is drawn at 300 for texts of 400 and 900 alike.
    const FaceFacts* style = chosen.isEmpty() ? nullptr : styleNamed(faces, chosen);
    QList<TextFace> texts;
    texts.reserve(weights.size());
    for (const int weight : weights)
        texts.append(style ? TextFace{textStyle(*style), {}, style->weight} : textFace(faces, weight, false));
    return texts;
}

// The match is exact, case included; where several faces share the name, the first wins.
const FaceFacts* FamilyStyles::styleNamed(const QList<const FaceFacts*>& faces, const QString& name)
{
    const auto found = std::find_if(faces.cbegin(), faces.cend(),
                                    [&name](const FaceFacts* face) { return face->style == name; });
    return found == faces.cend() ? nullptr : *found;
}

QList<FamilyStyles::Style> FamilyStyles::listed(const QList<const FaceFacts*>& faces)
{
    QList<Style> styles;
    styles.reserve(faces.size());
    for (const FaceFacts* face : faces)
        styles.append({face->style, face->weight, face->width, face->italic, face->file, face->faceIndex});
    std::stable_sort(styles.begin(), styles.end(), [](const Style& a, const Style& b) {
        // false sorts before true, which puts upright first; faces equal in all three keep their
        // incoming order.
        return std::tie(a.width, a.weight, a.italic) < std::tie(b.width, b.weight, b.italic);
    });
    return styles;
}

TextStyle FamilyStyles::textStyle(const FaceFacts& face)
{
    return {face.file, face.faceIndex, face.family, face.style, face.italic, face.weight};
}

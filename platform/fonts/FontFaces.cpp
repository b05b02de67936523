#include "platform/fonts/FontFaces.h"

#include <QFontDatabase>

#include <array>
#include <utility>

namespace {

const QString Sans = QStringLiteral("Liberation Sans");

// Liberation keeps the advances of the faces it replaces; the two Vera-based
// faces come closest to the ones Liberation has no counterpart for.
const std::array<std::pair<const char *, const char *>, 10> Table{{
    {"Arial", "Liberation Sans"},
    {"Helvetica", "Liberation Sans"},
    {"Arial Narrow", "Liberation Sans Narrow"},
    {"Times New Roman", "Liberation Serif"},
    {"Times", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    {"Courier", "Liberation Mono"},
    {"Tahoma", "DejaVu Sans Condensed"},
    {"Verdana", "DejaVu Sans"},
    {"MS Sans Serif", "Liberation Sans"},
}};

} // namespace

namespace FontFaces {

QString Family(const QString &face) {
    const QString name = face.trimmed();
    for (const auto &[named, family] : Table)
        if (name.compare(QLatin1String(named), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(family);
    return !name.isEmpty() && QFontDatabase::hasFamily(name) ? name : Sans;
}

QFont Font(const QString &face) {
    QFont font(Family(face));
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

} // namespace FontFaces

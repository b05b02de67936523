/*
 * Loads skins from a folder and applies one to the whole application through its style and
 * palette. SetSkinsFolder fills the list, SetSkinName and SetActive choose, and Show works out the
 * look afresh, falling back to what the constructor saved. Reloading the folder does not call
 * Show, so the look stays until a setter does.
 */
#include "platform/theme/Theme.h"

#include "platform/debuglog/DebugLog.h"
#include "platform/inifile/IniFile.h"

#include <QApplication>
#include <QDir>
#include <QMetaEnum>
#include <QStyle>
#include <QStyleFactory>
#include <algorithm>

std::optional<TSkin> TSkin::Load(const QString &path) {
    const TMemIniFile file(path);
    TSkin skin;
    skin.Name = file.ReadString(QStringLiteral("Skin"), QStringLiteral("Name"), {}).trimmed();
    skin.Style = file.ReadString(QStringLiteral("Skin"), QStringLiteral("Style"), {}).trimmed();
    if (skin.Name.isEmpty())
        return std::nullopt;
    const QMetaEnum roles = QMetaEnum::fromType<QPalette::ColorRole>();
    const QString palette = QStringLiteral("Palette");
    for (const QString &roleName : file.ReadSection(palette)) {
        bool known = false;
        const int role = roles.keyToValue(roleName.toLatin1().constData(), &known);
        const QColor color(file.ReadString(palette, roleName, {}).trimmed());
        if (!known || !color.isValid())
            return std::nullopt;
        skin.Colors.emplace_back(static_cast<QPalette::ColorRole>(role), color);
    }
    return skin;
}

// Needs an existing QApplication whose look is still unchanged. The style is kept by name because
// setStyle() deletes the style object it replaces.
TThemeManager::TThemeManager()
    : startStyle_(QApplication::style()->name()), startPalette_(QApplication::palette()) {}

void TThemeManager::SetSkinsFolder(const QString &folder) {
    folder_ = folder;
    skins_.clear();
    const QDir dir(folder);
    for (const QString &file : dir.entryList({QStringLiteral("*.skin")}, QDir::Files, QDir::Name)) {
        if (auto skin = TSkin::Load(dir.filePath(file)))
            skins_.push_back(std::move(*skin));
        else
            DebugLog(QStringLiteral("not a skin: ") + dir.filePath(file));
    }
}

QStringList TThemeManager::SkinNames() const {
    QStringList names;
    for (const TSkin &skin : skins_)
        names << skin.Name;
    names.sort(Qt::CaseInsensitive);
    return names;
}

void TThemeManager::SetSkinName(const QString &name) {
    skinName_ = name;
    if (active_)
        Show();
}

void TThemeManager::SetActive(bool active) {
    active_ = active;
    Show();
}

// The comparison is exact, and of two skins with the same name the first by file name wins. The
// pointer goes into skins_ and holds until SetSkinsFolder() runs again.
const TSkin *TThemeManager::CurrentSkin() const {
    const auto found = std::find_if(skins_.begin(), skins_.end(),
                                    [&](const TSkin &skin) { return skin.Name == skinName_; });
    return found == skins_.end() ? nullptr : &*found;
}

void TThemeManager::Show() {
    const TSkin *skin = active_ ? CurrentSkin() : nullptr;
    // The factory gives null for a style key it does not know; the starting style then stands in.
    QStyle *style = QStyleFactory::create(skin && !skin->Style.isEmpty() ? skin->Style : startStyle_);
    if (!style)
        style = QStyleFactory::create(startStyle_);
    if (style)
        QApplication::setStyle(style);
    if (!skin) {
        QApplication::setPalette(startPalette_);
        return;
    }
    // Read after setStyle(), so that it belongs to the style now in use. setColor() without a
    // group sets the active, inactive and disabled colours alike.
    QPalette palette = QApplication::style()->standardPalette();
    for (const auto &[role, color] : skin->Colors)
        palette.setColor(role, color);
    QApplication::setPalette(palette);
}

// Read from the application palette, so it also holds when no skin shows.
QColor TThemeManager::GetActiveEditColor() const { return QApplication::palette().color(QPalette::Base); }

QColor TThemeManager::GetActiveEditFontColor() const { return QApplication::palette().color(QPalette::Text); }

QColor TThemeManager::GetHighlightColor() const { return QApplication::palette().color(QPalette::Highlight); }

#pragma once

#include <QColor>
#include <QPalette>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// One skin: a Qt style and a palette, read from a small settings file
//   [Skin]    Name=<shown name>  Style=<Qt style key>
//   [Palette] <colour role>=#rrggbb ...   (roles as QPalette names them)
// Roles the file leaves out come from the style's own palette.
struct TSkin {
    QString Name;
    QString Style;
    std::vector<std::pair<QPalette::ColorRole, QColor>> Colors;

    // Empty when the file has no [Skin] name or names a role or colour
    // that does not exist.
    static std::optional<TSkin> Load(const QString &path);
};

// The look of the whole program. Skins are the *.skin files of one folder;
// no skin ("<Classic>") is the style and palette the program started with.
class TThemeManager {
public:
    TThemeManager();

    // Reads the skins of the folder; files that are not skins are left out.
    void SetSkinsFolder(const QString &folder);
    QString SkinsFolder() const { return folder_; }
    // The names of the skins, sorted.
    QStringList SkinNames() const;

    // Selects a skin by name; it shows once the manager is active.
    void SetSkinName(const QString &name);
    QString SkinName() const { return skinName_; }
    // Active with a known skin name: that skin; else the starting look.
    void SetActive(bool active);
    bool Active() const { return active_ && CurrentSkin(); }

    // The colours of edits and of selections in the look now shown.
    QColor GetActiveEditColor() const;
    QColor GetActiveEditFontColor() const;
    QColor GetHighlightColor() const;

private:
    const TSkin *CurrentSkin() const;
    void Show();

    QString folder_;
    std::vector<TSkin> skins_;
    QString skinName_;
    bool active_ = false;
    QString startStyle_;
    QPalette startPalette_;
};

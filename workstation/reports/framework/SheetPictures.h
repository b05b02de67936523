#pragma once

#include <QCoreApplication>
#include <QImage>
#include <QSet>
#include <QString>

class TOpenOffice;

// Pictures on their way into a sheet: PNG files in a folder, each removed
// once inserted, also when the insertion fails, and the rest whenever the
// export ends without them.
class TSheetPictures {
    Q_DECLARE_TR_FUNCTIONS(TSheetPictures)

public:
    explicit TSheetPictures(const QString &folder) : Folder(folder) {}
    ~TSheetPictures() { RemoveAll(); }
    TSheetPictures(const TSheetPictures &) = delete;
    TSheetPictures &operator=(const TSheetPictures &) = delete;

    QString Folder; // with its closing separator

    // The folder's file of that name with the ".png" extension.
    QString File(const QString &name) const { return Folder + name + QStringLiteral(".png"); }
    // Writes the image at 96 dots per inch; an error naming the reason when
    // it cannot be written whole.
    void Save(QImage image, const QString &file);
    // Inserts the file at the cell and removes it; a file never written is passed over.
    void Insert(TOpenOffice &office, const QString &cell, const QString &file);
    // Deletes the pictures written and not yet inserted.
    void RemoveAll();

private:
    QSet<QString> files_; // written, not yet inserted
};

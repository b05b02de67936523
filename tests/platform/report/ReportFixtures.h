#pragma once

#include "platform/report/Report.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Short ways to write templates in tests.
inline TReportView Memo(const QString &name, double x, double y, double w, double h, const QString &text) {
    TReportView view;
    view.Name = name;
    view.X = x;
    view.Y = y;
    view.Width = w;
    view.Height = h;
    view.Memo = text.split('\n');
    return view;
}

inline TReportBand Band(TReportBand::TType type, const QString &name, double height, const QString &dataset = {},
                        QList<TReportView> views = {}) {
    TReportBand band;
    band.Type = type;
    band.Name = name;
    band.Height = height;
    band.Dataset = dataset;
    band.Views = std::move(views);
    return band;
}

inline TReportPage Page(QList<TReportBand> bands, bool landscape = false) {
    TReportPage page = TReportPage::A4(landscape);
    page.Bands = std::move(bands);
    return page;
}

// The views of all pages as "page:name:text" with the paragraph marks taken out.
inline QStringList Printed(const TReport &report) {
    QStringList out;
    for (qsizetype p = 0; p < report.Prepared().Pages.size(); ++p)
        for (const TReportView &view : report.Prepared().Pages[p].Views)
            out << QString("%1:%2:%3").arg(p + 1).arg(view.Name, view.Memo.join('|').remove(ParagraphEnd));
    return out;
}

// While it lives, pages beyond `window` go to page files in a folder of the
// test's own.
class TSmallPageWindow {
public:
    explicit TSmallPageWindow(int window)
        : window_(TPreparedPages::MemoryWindow()), folder_(TPreparedPages::Folder()) {
        TPreparedPages::SetMemoryWindow(window);
        TPreparedPages::SetFolder(Folder.path());
    }
    ~TSmallPageWindow() {
        TPreparedPages::SetMemoryWindow(window_);
        TPreparedPages::SetFolder(folder_);
    }
    TSmallPageWindow(const TSmallPageWindow &) = delete;
    TSmallPageWindow &operator=(const TSmallPageWindow &) = delete;

    QTemporaryDir Folder;

private:
    int window_;
    QString folder_;
};

// A page file damaged as a full disk, a crash or another program may leave it.
enum class TDamage { FlippedByte, Cut, Emptied };

inline void Damage(const QString &fileName, TDamage damage) {
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite)) << fileName.toStdString();
    const qint64 size = file.size();
    ASSERT_GT(size, 0);
    if (damage == TDamage::FlippedByte) {
        file.seek(size / 2);
        char byte = 0;
        file.getChar(&byte);
        file.seek(size / 2);
        file.putChar(char(byte ^ 0x20));
    } else {
        file.resize(damage == TDamage::Cut ? size / 2 : 0);
    }
}

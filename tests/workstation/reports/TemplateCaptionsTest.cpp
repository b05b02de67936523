#include "platform/report/MemoLayout.h"
#include "platform/report/TemplateXml.h"
#include "tests/support/FileText.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QMultiHash>
#include <QRegularExpression>
#include <gtest/gtest.h>

// The captions of every built-in template, and those its report puts into
// its views before print, and its period lines with their widest dates, laid
// out in Russian and English at the program's fonts, as the preparation lays them out: a word is never broken inside,
// and a memo that does not grow holds all its lines, descents included.
namespace {

const QString Sources = QStringLiteral(KALVISTO_SOURCE_DIR);

QString ReadAll(const QString &path) { return QString::fromUtf8(FileText(path)); }

QString Unescaped(QString text) { return text.replace("\\\"", "\"").replace("\\\\", "\\"); }

// Every single-line message of the catalogues of a language.
QMultiHash<QString, QString> Catalogue(const QString &language) {
    QMultiHash<QString, QString> catalogue;
    static const QRegularExpression entry(R"re(msgid "((?:[^"\\]|\\.)+)"\nmsgstr "((?:[^"\\]|\\.)+)")re");
    const QString folder = Sources + "/translations/" + language + "/";
    for (const QString &name : QDir(folder).entryList({"*.po"})) {
        const QString text = ReadAll(folder + name);
        for (auto match = entry.globalMatch(text); match.hasNext();) {
            const auto found = match.next();
            catalogue.insert(Unescaped(found.captured(1)), Unescaped(found.captured(2)));
        }
    }
    return catalogue;
}

// The captions a report family's code gives: the label variables,
// `{QStringLiteral("L_FINALVOLUME"), Label(QT_TR_NOOP("Final volume"))}`,
// and the texts the before-print handlers put into named views,
// `{QStringLiteral("Memo24"), QT_TR_NOOP("Time")}`, for the template whose
// name begins the handler's file name (TankerPage.cpp: Tanker.xml).
struct TFamilyCaptions {
    QMultiHash<QString, QString> Labels;
    QHash<QString, QString> BeforePrint;
};

TFamilyCaptions CaptionsOf(const QString &templateFile) {
    TFamilyCaptions captions;
    static const QRegularExpression pair(
        R"re(QStringLiteral\("([A-Za-z][A-Za-z0-9_%]*)"\)\s*,\s*(?:Label\()?QT_TR_NOOP\("((?:[^"\\]|\\.)+)"\))re");
    QDir folder = QFileInfo(templateFile).dir();
    // The example templates take their report's labels.
    if (folder.dirName() == QLatin1String("templates"))
        folder.cdUp();
    const QStringList templates = folder.entryList({"*.xml"});
    const QString own = QFileInfo(templateFile).completeBaseName();
    for (const QString &name : folder.entryList({"*.cpp"})) {
        QString owner;
        for (const QString &tpl : templates)
            if (const QString base = QFileInfo(tpl).completeBaseName(); name.startsWith(base) && base.size() > owner.size())
                owner = base;
        const QString text = ReadAll(folder.filePath(name));
        for (auto match = pair.globalMatch(text); match.hasNext();) {
            const auto found = match.next();
            if (found.captured(1).startsWith("L_"))
                captions.Labels.insert(found.captured(1), Unescaped(found.captured(2)));
            else if (owner == own)
                captions.BeforePrint.insert(found.captured(1), Unescaped(found.captured(2)));
        }
    }
    return captions;
}

// The places a line may end, as the engine takes them.
QStringList Tokens(const QString &text) {
    static const QRegularExpression afterHyphen(R"((?<=\w-)(?=\w))");
    QStringList tokens;
    for (const QString &word : text.split(' ', Qt::SkipEmptyParts))
        tokens << word.split(afterHyphen);
    return tokens;
}

// A period line, "[L_PERIOD_BEGIN] [PERIOD_BEGIN]": its labels in English
// and Russian, its period variables at their widest value. Empty for a line
// with any other variable.
QStringList PeriodLines(const QString &line, const TFamilyCaptions &captions,
                        const QMultiHash<QString, QString> &russian) {
    static const QRegularExpression variable(QStringLiteral(R"(\[([A-Za-z_]+)\])"));
    static const QStringList periods = {"PERIOD_BEGIN", "PERIOD_END", "FROMDATE", "TODATE"};
    const QString widest = QStringLiteral("28.08.28 00:00:00");
    QStringList lines{line, line};
    bool period = false;
    for (auto match = variable.globalMatch(line); match.hasNext();) {
        const auto found = match.next();
        const QString name = found.captured(1);
        if (periods.contains(name)) {
            period = true;
            for (QString &text : lines)
                text.replace(found.captured(0), widest);
        } else if (const QString label = captions.Labels.value(name); !label.isEmpty()) {
            lines[0].replace(found.captured(0), label);
            lines[1].replace(found.captured(0), russian.value(label, label));
        } else {
            return {};
        }
    }
    return period ? lines : QStringList();
}

} // namespace

TEST(TemplateCaptionsTest, NoCaptionIsBrokenInsideAWordOrCutByItsFrame) {
    const QMultiHash<QString, QString> russian = Catalogue("ru");
    const QMultiHash<QString, QString> english = Catalogue("en"); // of the ids written in Russian
    ASSERT_FALSE(russian.isEmpty());
    TMemoLayout layout;
    QStringList faults;
    int checked = 0;
    QDirIterator files(Sources + "/workstation/reports", {"*.xml"}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        const TFamilyCaptions captions = CaptionsOf(file);
        const TReportTemplate tpl = TemplateXml::LoadFile(file);
        for (const TReportPage &page : tpl.Pages)
            for (const TReportBand &band : page.Bands)
                for (const TReportView &view : band.Views) {
                    if (view.Kind != TReportView::TKind::Memo || !view.WordWrap)
                        continue;
                    // The template's own text in Russian, its labels filled in,
                    // or the caption the code puts in its place, in each
                    // translation a message has in the catalogues and in
                    // English.
                    QList<QStringList> variants;
                    qsizetype count = 1;
                    if (const auto caption = captions.BeforePrint.constFind(view.Name); caption != captions.BeforePrint.constEnd()) {
                        variants << (QStringList{*caption} << russian.values(*caption));
                        count = variants.last().size();
                    }
                    for (const QString &line : variants.isEmpty() ? view.Memo : QStringList()) {
                        const QString key = QString(line).remove('[').remove(']').trimmed();
                        QStringList russianLines = russian.values(line);
                        for (const QString &caption : captions.Labels.values(key))
                            russianLines << caption << russian.values(caption);
                        // A line the template writes in Russian prints so, and in English.
                        if (russianLines.isEmpty() && english.contains(line))
                            russianLines << line << english.values(line);
                        variants << (russianLines.isEmpty() ? QStringList{line} : russianLines);
                        count = std::max(count, variants.last().size());
                    }
                    QList<QStringList> texts;
                    // A period line is laid out with its labels and its widest date.
                    if (view.Memo.size() == 1)
                        for (const QString &line : PeriodLines(view.Memo[0], captions, russian))
                            texts << QStringList{line};
                    for (qsizetype k = 0; texts.isEmpty() && k < count; ++k) {
                        QStringList text;
                        for (const QStringList &lines : variants)
                            text << lines[std::min(k, lines.size() - 1)];
                        texts << text;
                    }
                    for (const QStringList &text : texts) {
                        if (text.join(QString()).trimmed().isEmpty())
                            continue;
                        // A value's text is unknown here, but its line must fit.
                        if (text.join(QString()).contains('[')) {
                            if (!view.Stretch && layout.BlockHeight(view.Font, 1) > view.Height)
                                faults << QString("%1 %2 (%3 high): a line does not fit")
                                              .arg(QFileInfo(file).fileName(), view.Name)
                                              .arg(view.Height);
                            continue;
                        }
                        ++checked;
                        QStringList lines = layout.BreakLines(text, view.Font, view.Width, true);
                        for (QString &line : lines)
                            line.remove(ParagraphEnd);
                        const QString where = QString("%1 %2 (%3 wide, %4 high): ")
                                                  .arg(QFileInfo(file).fileName(), view.Name)
                                                  .arg(view.Width)
                                                  .arg(view.Height);
                        QStringList printed;
                        for (const QString &line : lines)
                            printed << Tokens(line);
                        if (printed != Tokens(text.join(' ')))
                            faults << where + "broken inside a word: " + lines.join(" | ");
                        if (!view.Stretch && layout.BlockHeight(view.Font, int(lines.size())) > view.Height)
                            faults << where + QString("%1 lines do not fit: ").arg(lines.size()) + lines.join(" | ");
                    }
                }
    }
    EXPECT_GT(checked, 300);
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
}

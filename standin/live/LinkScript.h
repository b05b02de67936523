#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

// What a scripted link does after a workstation's login, step by step: send
// bytes, pause, fall silent for good, or close. Tests build scripts in
// process; standin-link reads one from a file:
//   send 3c3c0600...      bytes in hexadecimal (blanks allowed)
//   pause 250             milliseconds
//   silent
//   close
// Blank lines and lines starting with "#" are skipped.
struct LinkScriptStep {
    enum Kind { Send, Pause, Silent, Close };
    Kind What = Send;
    QByteArray Bytes;
    int PauseMs = 0;
};

class LinkScript {
public:
    LinkScript &Send(const QByteArray &bytes);
    LinkScript &Pause(int ms);
    LinkScript &Silent();
    LinkScript &Close();
    // `bytes` cut at the given offsets, with a pause between the pieces.
    LinkScript &SendCut(const QByteArray &bytes, const std::vector<int> &offsets, int pauseMs);

    const std::vector<LinkScriptStep> &Steps() const { return steps_; }
    bool Empty() const { return steps_.empty(); }

    // Empty script and a message naming the line on a bad file.
    static LinkScript Parse(const QString &text, QString *error);

private:
    std::vector<LinkScriptStep> steps_;
};

#pragma once

#include <QString>
#include <optional>

// A command as the gateway receives it: the prefix "A_1_KLOB_1_", then the
// scrambled part "<kind>_<object>_<command>", where each character is
// shifted by a fixed amount and a blank became "|".
struct CommandText {
    int Kind = 0;          // 1: COMMAND 0, 0: COMMAND 1, 2: any other
    quint64 ObjectId = 0;
    int CommandId = 0;
    QString Plain;         // the part unscrambled

    // `text` is already percent-decoded; empty when the prefix or the
    // unscrambled part is wrong.
    static std::optional<CommandText> Decode(const QString &text, int shift);
    // The gateway's half of the scramble, for tests and scripts.
    static QString Encode(int kind, quint64 objectId, int commandId, int shift);

    // The kind the workstation sends for a command's COMMAND value.
    static int KindOf(int command) { return command == 0 ? 1 : command == 1 ? 0 : 2; }

    static constexpr const char *Prefix = "A_1_KLOB_1_";
};

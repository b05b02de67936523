#pragma once

#include <QString>

class TRegistry;

// Writes values to the open key of a registry. The settings store never
// troubles the dispatcher: a value that cannot be written is left out.
class TQuietWriter {
public:
    explicit TQuietWriter(TRegistry &registry) : registry_(registry) {}

    void Integer(const QString &name, int value);
    void Text(const QString &name, const QString &value);

private:
    TRegistry &registry_;
};

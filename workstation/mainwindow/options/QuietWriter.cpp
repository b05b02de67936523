/*
 * Forwards each value to the registry and swallows ERegistryException, so one failed write does
 * not stop the caller's next one.
 */
#include "workstation/mainwindow/options/QuietWriter.h"

#include "platform/registry/Registry.h"

void TQuietWriter::Integer(const QString &name, int value) {
    try {
        registry_.WriteInteger(name, value);
    } catch (const ERegistryException &) {
    }
}

void TQuietWriter::Text(const QString &name, const QString &value) {
    try {
        registry_.WriteString(name, value);
    } catch (const ERegistryException &) {
    }
}

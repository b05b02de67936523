/*
 * Swaps the two XDG configuration variables for sibling folders below one temporary directory, and
 * writes the saved values back on destruction.
 */
#pragma once

#include <QByteArray>
#include <QTemporaryDir>

// Both stores of the registry in a temporary folder while it lives.
class TScopedRegistries {
public:
    // The old values are read in the initialiser list, before the body overwrites the variables.
    TScopedRegistries() : home_(qgetenv("XDG_CONFIG_HOME")), dirs_(qgetenv("XDG_CONFIG_DIRS")) {
        qputenv("XDG_CONFIG_HOME", dir_.filePath("user").toUtf8());
        qputenv("XDG_CONFIG_DIRS", dir_.filePath("machine").toUtf8());
    }
    ~TScopedRegistries() {
        qputenv("XDG_CONFIG_HOME", home_);
        qputenv("XDG_CONFIG_DIRS", dirs_);
    }
    TScopedRegistries(const TScopedRegistries &) = delete;
    TScopedRegistries &operator=(const TScopedRegistries &) = delete;

private:
    QTemporaryDir dir_;
    QByteArray home_;
    QByteArray dirs_;
};

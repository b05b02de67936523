#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <locale.h>
#include <string>

// A test run under a locale the machine lacks would run under "C" and pass
// untested: scripts/install-deps.sh generates the ones the tests use.
inline bool LocalePresent(const char *name) {
    const locale_t locale = newlocale(LC_ALL_MASK, name, nullptr);
    if (locale)
        freelocale(locale);
    return locale != nullptr;
}

inline std::string MissingLocaleText(const char *name) {
    return std::string("the locale ") + name +
           " this test runs under is not on this machine (scripts/install-deps.sh generates it)";
}

// The locale the environment names for the C library and Qt (LC_ALL, else
// each category set, else LANG): empty when every one is on the machine,
// else the missing one's text.
inline std::string MissingEnvironmentLocale() {
    const auto missing = [](const char *variable) -> std::string {
        const char *value = std::getenv(variable);
        if (!value || !*value || LocalePresent(value))
            return {};
        return std::string(variable) + ": " + MissingLocaleText(value);
    };
    if (const char *all = std::getenv("LC_ALL"); all && *all)
        return missing("LC_ALL");
    for (const char *variable : {"LC_CTYPE", "LC_NUMERIC", "LC_TIME", "LC_COLLATE", "LC_MONETARY", "LC_MESSAGES", "LANG"})
        if (std::string text = missing(variable); !text.empty())
            return text;
    return {};
}

// The C library's whole locale `name` while it lives; the test fails, naming
// it, when the machine lacks it.
class TScopedCLocale {
public:
    explicit TScopedCLocale(const char *name) : previous_(std::setlocale(LC_ALL, nullptr)) {
        if (!std::setlocale(LC_ALL, name))
            ADD_FAILURE() << MissingLocaleText(name);
    }
    ~TScopedCLocale() { std::setlocale(LC_ALL, previous_.c_str()); }
    TScopedCLocale(const TScopedCLocale &) = delete;
    TScopedCLocale &operator=(const TScopedCLocale &) = delete;

private:
    std::string previous_;
};

#pragma once

#include <clocale>

// The C library prints and reads numbers by its LC_NUMERIC, which the
// application object sets from the desktop (a comma on a Russian one); the
// libraries the programs link print their file formats' numbers through it
// (the spreadsheet writer its margins and widths), and those need a point.
// Qt's QLocale::system() reads the environment itself, so the dispatcher's
// texts keep the desktop's separator.

// The whole process's C numbers with a point: right after the application
// object, before any thread starts (setlocale is not safe beside them).
void KeepCNumbers();

// The calling thread's C numbers with a point while it lives, whatever the
// process's locale (a test's, a host's): around a library call that writes
// a file format. The thread's other categories stay as they were.
class TThreadCNumbers {
public:
    TThreadCNumbers();
    ~TThreadCNumbers();
    TThreadCNumbers(const TThreadCNumbers &) = delete;
    TThreadCNumbers &operator=(const TThreadCNumbers &) = delete;

private:
    locale_t own_ = nullptr;
    locale_t previous_ = nullptr;
};

/*
 * Hands out the version macro, which must expand to a string literal.
 */
#include "workstation/core/ExeVersion.h"

QString GetExeVersion() { return QStringLiteral(KALVISTO_VERSION); }

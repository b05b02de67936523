#pragma once

#include "platform/report/ReportTemplate.h"

class QIODevice;

// Templates in the program's own XML format (root "report-template",
// attribute "version"). Reading either gives the whole template or throws
// EReportError naming the line and column of the first fault.
namespace TemplateXml {

constexpr int Version = 1;

void Write(const TReportTemplate &tpl, QIODevice *device);
TReportTemplate Read(QIODevice *device, const QString &fileName);

// Replaces the file atomically; throws EReportError when it cannot.
void SaveFile(const TReportTemplate &tpl, const QString &fileName);
TReportTemplate LoadFile(const QString &fileName);

} // namespace TemplateXml

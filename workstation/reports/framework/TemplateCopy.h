#pragma once

#include <QString>

// A report template chosen from anywhere, as the report keeps it: copied
// into the templates folder under its own name (a same-named copy there is
// replaced), unless no folder is set or the file already is that copy.
struct TTemplateCopy {
    QString FileName; // the template to keep; empty when the copy failed
    QString Error;    // why the copy failed
};

TTemplateCopy CopyTemplate(const QString &chosen, const QString &folder);

// A templates folder that holds no template, made afresh or left empty by
// an earlier version, gets copies of the example templates in `examples`,
// so that its chooser offers them; a folder with a template in it is the
// dispatcher's and stays as it is. An example that cannot be copied is
// left out.
void MakeTemplateFolder(const QString &folder, const QString &examples);

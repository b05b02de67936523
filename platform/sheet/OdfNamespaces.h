/*
 * Holds the namespace URIs as shared constants, so that the code declaring a prefix and the code
 * writing elements under it use the same text. Readers tell namespaces by the whole URI, so a
 * changed character would make the elements unknown to them.
 */
#pragma once

#include <QString>

// The XML namespaces of the OpenDocument parts the sheet writers produce.
namespace OdfNamespace {

inline const QString Office = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
inline const QString Style = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:style:1.0");
inline const QString Text = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
inline const QString Table = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
inline const QString Draw = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:drawing:1.0");
// OpenDocument's own URI for the properties it borrows from XSL-FO, not the W3C one.
inline const QString Fo = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0");
inline const QString XLink = QStringLiteral("http://www.w3.org/1999/xlink");
inline const QString Dc = QStringLiteral("http://purl.org/dc/elements/1.1/");
inline const QString Meta = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:meta:1.0");
// Declared under the prefix "number", though the URI says datastyle.
inline const QString Number = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0");
inline const QString Svg = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0");

} // namespace OdfNamespace

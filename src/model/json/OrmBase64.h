#pragma once

// The ORM's Base64 variant for blob contents and byte arrays: standard 6-bit
// groups and "=" padding, but the alphabet starts with the digits
// ("0-9A-Za-z+/") and there are no line breaks. Not to be mixed up with the
// standard alphabet of the three Base64 string members.

#include <QByteArray>
#include <QString>

QString OrmBase64Encode(const QByteArray& data);
// Decoding stops at the first character outside the alphabet ("=" included).
QByteArray OrmBase64Decode(const QString& text);

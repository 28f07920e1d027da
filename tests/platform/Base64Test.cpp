/*
 * Runs the strict Base64 decoder over a table of accepted and refused texts, then over the
 * encoder's own output. A refused text must throw, and the decoder's second argument must head the
 * message.
 */
#include "platform/Base64.h"
#include "platform/Exception.h"

#include <gtest/gtest.h>

TEST(StrictBase64, DecodesStandardBase64AndRefusesTheRest)
{
    const struct {
        const char* text;
        const char* bytes; // null: refused
    } cases[] = {
        {"", ""},
        {"Zm9v", "foo"},
        {"Zm8=", "fo"},
        {"Zg==", "f"},
        {"Zm9v\r\nYmFy", "foobar"},
        {"Zm9v\nYmFy\r\n", "foobar"},
        {"Zm8", nullptr}, // padding missing
        {"Zm9v*", nullptr},
        {"Zm9 v", nullptr},
        {"Zg==Zg==", nullptr}, // text after the padding
        {"Zm9v-_", nullptr}, // the URL alphabet
        {"Zm9vä", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        if (c.bytes) {
            EXPECT_EQ(qern::StrictBase64ToBytes(text), QByteArray(c.bytes));
        } else {
            try {
                qern::StrictBase64ToBytes(text, QStringLiteral("Page 2"));
                ADD_FAILURE() << "not refused";
            } catch (const qern::EConvertError& e) {
                EXPECT_EQ(e.Message(), "Page 2 is not valid Base64");
            }
        }
    }
}

TEST(StrictBase64, ReadsWhatTheEncoderWrites)
{
    QByteArray bytes(1000, Qt::Uninitialized);
    // 13 is odd, so the first 256 steps give every byte value once. 1000 bytes are 333 groups of
    // three with one byte left over, so the encoded text also ends in padding.
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 13);
    EXPECT_EQ(qern::StrictBase64ToBytes(QString::fromLatin1(qern::BytesToBase64(bytes))), bytes);
}

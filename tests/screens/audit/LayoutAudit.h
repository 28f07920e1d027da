#pragma once

// Looks at a shown window the way a reader does: every visible label,
// button, edit, combo box and header section, and every text drawn in a list
// row in view (row texts, row buttons), must show its whole text at its font
// (or shorten it with an ellipsis on purpose, the full text in its tooltip or,
// for a row text, on hover), no two visible siblings among them may overlap, and text must
// stand out from what is behind it at 4.5:1 or more. The colours are read
// from a picture of the window, so style sheets and custom painting count as
// the user sees them; a widget a scroll area shows only in part is measured
// scrolled into view (and the view put back).

#include <QRgb>
#include <QString>
#include <QStringList>

class QWidget;

// WCAG relative luminance contrast of two opaque colours (1 to 21).
double ContrastRatio(QRgb a, QRgb b);

struct TLayoutFinding {
    QString scene; // e.g. "Home 768x800"
    QString widget; // class and object name, or the text when unnamed
    QString text; // the text concerned
    QString problem; // "cut", "overlap", "contrast", "never shown"
    QString detail;

    QString ToString() const;
};

// Everything wrong in the window (or popup) and its children as shown now.
QList<TLayoutFinding> AuditShownWidgets(QWidget* top, const QString& scene);

// A finding that is known and accepted, with the reason; matched on the
// scene's beginning, the widget's description and the problem.
struct TLayoutException {
    const char* scenePrefix; // "" for every scene
    const char* widgetContains;
    const char* problem;
    const char* reason;
};

// The findings no exception covers, as lines for a test's message.
QStringList UnexcusedFindings(const QList<TLayoutFinding>& findings, const QList<TLayoutException>& exceptions);

// Saves a picture of the widget as <folder>/<name>.png when QERN_SCREENSHOTS
// names a folder; nothing otherwise.
void SaveAuditScreenshot(QWidget* widget, const QString& name);

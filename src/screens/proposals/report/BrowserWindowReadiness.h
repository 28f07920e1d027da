#pragma once

// The report page's browser draws its page into a texture that its window
// composes with OpenGL. A window first shown without such a child and given
// one later is made anew by Qt with an OpenGL surface: for a moment the whole
// window is black, and the first visit of the proposals screen paid for that
// and for the browser engine's start (most of a second, against a tenth the
// second time). Where the platform composes so, the window is made with that
// surface from its first show (a hidden OpenGL child in the browser's area,
// which Qt finds when it makes the window), and the browser is made right
// after the picture that follows the start-up (its first screen): made
// during the splash instead, the engine's start pushed Home back.
// Elsewhere (the offscreen platform of the tests, which has no such
// composition) nothing changes and the browser is made with the first report.

#include <functional>

class QWidget;

// True where the browser's page is composed with OpenGL by its window.
bool BrowserComposesWithOpenGL();

// Puts the hidden OpenGL child into area (nothing where the browser is not
// composed with OpenGL). Before the window that will hold area is shown.
void ReadyWindowForBrowser(QWidget* area);

// Calls make once, on the tick after the next picture of widget's window (its
// first, when it is not shown yet). Nothing where the browser is not composed
// with OpenGL, or when widget goes first.
void AfterNextWindowPicture(QWidget* widget, std::function<void()> make);

/*
 * Close goes back through the presentation controller, under the standard wait text.
 */
#include "screens/files/notes/ControllerNotePhoto.h"

#include "shell/screenkit/PresentationController.h"

void TControllerNotePhoto::DoCloseClick() { m_context.presentation.BackWithWaitMessage(kStandardWaitText); }

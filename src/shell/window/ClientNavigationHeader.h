#pragma once

class TNavigationHeader;

// Title "Client" and the current file's client company as the subtitle.
void SetClientNavigationHeader(TNavigationHeader* header);

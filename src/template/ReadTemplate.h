// The template reader: one JSON template file into the areas, background and box of a control.
#pragma once

#include "template/TextArea.h"

// Fills a zeroed control from the template at `path` (UTF-16). Returns 1 on success, 0 when the file
// cannot be read, does not parse, has an empty or non-object root, lacks a string "name", or an
// allocation fails. On success the control owns pAreas and pBackground (free them with
// FreeTemplateData).
int ReadTemplate(SubtitleCtrl* control, const WCHAR* path);

// Frees the blocks ReadTemplate allocated and clears their pointers.
void FreeTemplateData(SubtitleCtrl* control);

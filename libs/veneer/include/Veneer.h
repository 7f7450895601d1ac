// Veneer: the suite's skin. The colour model (CSkinRenderManager), the resource manager that
// applies a skin colour to everything (CSkinResourceManager), the shared attributes of the
// skinned control families, nine-part frames (CEncircleBMP, CEncirclePNG) and the layered
// shadow window (CSkinLayered).
#pragma once
#include "VeneerDefs.h"
#include "SkinRenderManager.h"
#include "SkinResourceManager.h"
#include "EncircleFrame.h"
#include "SkinEdit.h"
#include "SkinDialog.h"
#include "SkinComboBox.h"
#include "SkinListCtrl.h"
#include "SkinHyperLink.h"
#include "SkinMenu.h"
#include "SkinScrollBar.h"
#include "SkinLayered.h"
#include "SkintDPI.h"
#include "SkinButton.h"
#include "SkinTabCtrl.h"
#include "SkinSplitter.h"
#include "SkinRichEdit.h"

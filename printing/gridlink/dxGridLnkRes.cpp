/*
 * Defines the grid link's resource strings: one short text for graphics and four messages that say
 * an on-every-page mode cannot be used and what to change first.
 */
#include "printing/gridlink/dxGridLnkRes.h"

// Each definition must keep the name of its extern declaration in the header, or code using it
// fails to link.
RESOURCESTRING(sdxGraphicAsTextValue, "(GRAPHIC)")
RESOURCESTRING(sdxCannotUseOnEveryPageMode,
               "Cannot Use OnEveryPage Mode\r\nYou should Collapse all Master Records")
RESOURCESTRING(sdxCannotUseBandHeadersOnEveryPageMode,
               "Cannot use BandHeaders OnEveryPage Mode\r\n\r\nYou should either:\r\n  - Set "
               "Caption OnEveryPage option On\r\n  - Set Caption Visible option Off")
RESOURCESTRING(sdxCannotUseHeadersOnEveryPageMode,
               "Cannot use Headers OnEveryPage Mode\r\n\r\nYou should either:\r\n  - Set Caption "
               "and Band OnEveryPage option On\r\n  - Set Caption and Band Visible option Off")
RESOURCESTRING(sdxCannotUseFootersOnEveryPageMode,
               "Cannot use Footers OnEveryPage Mode\r\n\r\nYou should either:\r\n  - Set "
               "FilterBar OnEveryPage option On\r\n  - Set FilterBar Visible option Off")

/*
 * Registers the marker type with the component registry, nothing more.
 */
#include "presentation/AnimatorUI.h"

#include "platform/data/ComponentRegistry.h"

SL_REGISTER_COMPONENT(AnimatorUI);

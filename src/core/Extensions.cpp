/*
 * Switches a whole scene object on or off, given directly or through one of its components. A null
 * pointer is skipped, so callers need no check.
 */
#include "core/Extensions.h"

#include "platform/object/Component.h"
#include "platform/object/GameObject.h"

void Extensions::SetActive(sl::Component* component) {
    if (component) component->gameObject().SetActive(true);
}

void Extensions::SetInactive(sl::Component* component) {
    if (component) component->gameObject().SetActive(false);
}

void Extensions::SetActive(sl::GameObject* object) {
    if (object) object->SetActive(true);
}

void Extensions::SetInactive(sl::GameObject* object) {
    if (object) object->SetActive(false);
}

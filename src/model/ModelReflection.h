#pragma once

// Reflection routines that need the model's attributes.

#include "platform/rtti/Reflection.h"

// The class that carries both the ORM Entity attribute and AnchorAttribute
// (base-class attributes count); the last one registered wins; null when none.
const qern::rtti::ClassInfo* FindAnchorEntityClass();

// Builds the descriptor of every persisted class so that lookups by name see
// them all (the entity units add their classes here as they come).
void RegisterModelClasses();

// The business-object base and every persisted class, in registration order.
const std::vector<const qern::rtti::ClassInfo*>& ModelClasses();

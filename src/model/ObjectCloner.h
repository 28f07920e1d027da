#pragma once

// Copies persisted business objects member by member through their mapping:
// Clone deep-copies what an object owns (owned lists and owned single links)
// and shares what it only refers to; CopyContent copies into an existing
// object and keeps the target's id.

#include "platform/orm/OwnedGraph.h"
#include "platform/rtti/TObject.h"

#include <QStringList>
#include <memory>

class TObjectCloner {
public:
    // A new, unsaved copy with a null id, with the copies of its owned parts:
    // dropping the graph frees all of them, saving it hands them to the
    // object manager. Entries of
    // propertyExceptions ("Notes", "ControlledItems.Notes") name members to
    // leave out; the caller's list is rewritten in place to member form
    // ("FNotes", "FControlledItems.FNotes"). Raises
    // "TObjectCloner.Clone: source is not assigned" for a null source.
    static qern::orm::TOwnedGraph<TObject> Clone(TObject* source, QStringList* propertyExceptions = nullptr);

    // Copies source's members into target, leaving target's id alone. Raises
    // "TObjectCloner.Clone: source or destinationis not assigned" when either is null.
    static void CopyContent(TObject* source, TObject* target, QStringList* propertyExceptions = nullptr);
};

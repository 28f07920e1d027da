/*
 * Registers the base class of business objects with the reflection system and passes property
 * changes on to the open file and the editor. The setters call NotifyPropertyChanged before they
 * store the new value, so an override still sees the old one.
 */
#include "model/BOBaseObject.h"

#include "model/ApplicationContext.h"

const ClassInfo& TBOBaseObject::StaticClassInfo()
{
    // Built once, on the first call. The lambdas make virtual calls, so a hook invoked by name
    // reaches the override of the object's own class; the methods that take parameters are
    // registered without a lambda.
    static const ClassInfo& info
        = qern::rtti::ClassBuilder<TBOBaseObject>(QStringLiteral("TBOBaseObject"), QStringLiteral("BOBaseObject"),
                                                  nullptr)
              .Method(QStringLiteral("OnSaving"), 0, [](TBOBaseObject& o) { o.OnSaving(); })
              .Method(QStringLiteral("OnSaved"), 0, [](TBOBaseObject& o) { o.OnSaved(); })
              .Method(QStringLiteral("OnLoaded"), 0, [](TBOBaseObject& o) { o.OnLoaded(); })
              .Method(QStringLiteral("GetClassIdentifier"), 0, [](TBOBaseObject& o) { (void)o.GetClassIdentifier(); })
              .Method(QStringLiteral("NotifyPropertyChanged"), 2)
              .Method(QStringLiteral("SetAdapter"), 1)
              .Finish();
    return info;
}

void TBOBaseObject::NotifyPropertyChanged(const QString& propertyName, bool changed)
{
    // Synchronizing holds back only the file's mark; the editor row below is still updated.
    if (changed) {
        if (IApplicationContext* app = AppContext(); !app->isSynchronizing())
            app->MarkCurrentFileAsChanged();
    }
    if (boEditorAdapter) {
        // The flag only accumulates: after a call with true, a later call with false leaves it
        // true.
        if (TBOEditorAdpaterItem* item = boEditorAdapter->FindByPropertyName(propertyName))
            item->isChanged = item->isChanged || changed;
    }
}

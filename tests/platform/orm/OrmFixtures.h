#pragma once

// Small entity classes declared the way the model's entities are: GUID ids,
// lazy links with join columns, mapped-by, foreign-join and one-way lists,
// nullable and plain fields, an enumeration, a date-time, a generic column
// family, and two entities derived from another entity.

#include "platform/orm/DatabaseManager.h"
#include "platform/orm/ObjectManager.h"
#include "platform/rtti/ClassBuilder.h"
#include "platform/rtti/DescribedClass.h"

#include <memory>

using qern::rtti::ClassInfo;
using qern::rtti::Proxy;
using qern::rtti::ProxyList;
using qern::rtti::SparseValues;
using qern::rtti::TObjectList;

enum class TTS_Kind { tkSmall, tkLarge, tkHuge };
const qern::rtti::EnumInfo& EnumInfoFor(TTS_Kind);

// Non-entity base: the family setters call NotifyPropertyChanged.
class TTS_Base : public TObject {
public:
    QERN_DESCRIBED_CLASS
    virtual void NotifyPropertyChanged(const QString&, bool) { }
};

class TTS_File;
class TTS_Area;
class TTS_Item;

class TTS_Program : public TTS_Base {
public:
    QERN_DESCRIBED_CLASS
    QUuid ID;
    QString FTitle;
};

class TTS_Info : public TTS_Base {
public:
    QERN_DESCRIBED_CLASS
    TTS_File* File() const { return FFile.Get(this); }
    QUuid ID;
    QString FCompany;
    Proxy<TTS_File> FFile;
};

class TTS_File : public TTS_Base {
public:
    QERN_DESCRIBED_CLASS
    TTS_Info* Info() const { return FInfo.Get(this); }
    TTS_Program* Program() const { return FProgram.Get(this); }
    TObjectList<TTS_Area>& Areas() const { return FAreas.Get(this); }
    QUuid ID;
    QString FName;
    TTS_Kind FKind = TTS_Kind::tkSmall;
    Nullable<int> FCount;
    Nullable<double> FAmount;
    TDateTime FCreated;
    bool FLocked = false;
    Nullable<QString> FNote;
    Nullable<QUuid> FOid;
    Proxy<TTS_Info> FInfo;
    Proxy<TTS_Program> FProgram;
    ProxyList<TTS_Area> FAreas;
};

class TTS_Area : public TTS_Base {
public:
    QERN_DESCRIBED_CLASS
    TTS_File* File() const { return FFile.Get(this); }
    TObjectList<TTS_Item>& Items() const { return FItems.Get(this); }
    QUuid ID;
    QString FName;
    Nullable<double> FWidth;
    Proxy<TTS_File> FFile;
    ProxyList<TTS_Item> FItems;
};

class TTS_Control;

class TTS_Item : public TTS_Base {
public:
    QERN_DESCRIBED_CLASS
    TTS_Area* Area() const { return FArea.Get(this); }
    TObjectList<TTS_Control>& Controls() const { return FControls.Get(this); }
    // The family: S100_1..S100_5, SUnlimited_1, F1..F3.
    QVariant Family(const QString& propertyName) const;
    void SetFamily(const QString& propertyName, const qern::rtti::Value& value);
    QUuid ID;
    QString FName;
    Nullable<int> FCount;
    Proxy<TTS_Area> FArea;
    ProxyList<TTS_Control> FControls;
    SparseValues FGeneric;
};

class TTS_Control : public TTS_Base {
public:
    QERN_DESCRIBED_CLASS
    TTS_Item* Control() const { return FControl.Get(this); }
    QUuid ID;
    Proxy<TTS_Item> FControl;
    QUuid FLinkID;
    Nullable<int> FControlledCount;
};

class TTS_Note : public TTS_Base {
public:
    QERN_DESCRIBED_CLASS
    QUuid ID;
    QString FText;
};

// Root of a hierarchy with two entity descendants (one table, discriminator).
class TTS_Owner : public TTS_Base {
public:
    QERN_DESCRIBED_CLASS
    QUuid ID;
    QString FLabel;
};

class TTS_Anchor : public TTS_Owner {
public:
    QERN_DESCRIBED_CLASS
    TObjectList<TTS_File>& Files() const { return FFiles.Get(this); }
    TObjectList<TTS_Note>& Notes() const { return FNotes.Get(this); }
    ProxyList<TTS_File> FFiles; // foreign join column
    ProxyList<TTS_Note> FNotes; // one-way list
    Nullable<QUuid> FDevice;
};

class TTS_OtherOwner : public TTS_Owner {
public:
    QERN_DESCRIBED_CLASS
    Nullable<int> FCode;
};

// A plain object field with Association and no join column (loaded eagerly).
class TTS_ValueEntry : public TTS_Base {
public:
    QERN_DESCRIBED_CLASS
    QUuid ID;
    QString FValue;
    TTS_Owner* FOwner = nullptr;
};

// Registers every fixture class and returns the mapping over them.
std::shared_ptr<const qern::orm::TTableMapping> OrmFixtureMapping();

// An in-memory database with the fixture schema built and foreign keys on,
// and an object manager over it.
struct OrmTestDb {
    OrmTestDb();
    // A fresh manager on the same connection (the old one frees its objects).
    qern::orm::TObjectManager& Reopen();
    int CountStatements(const QString& prefix) const;
    void ResetCounts() { statements.clear(); }
    QStringList ColumnNames(const QString& table) const;
    qint64 RowCount(const QString& table) const;

    std::shared_ptr<const qern::orm::TTableMapping> mapping;
    std::unique_ptr<qern::orm::TSqliteConnection> connection;
    std::unique_ptr<qern::orm::TDatabaseManager> database;
    std::unique_ptr<qern::orm::TObjectManager> manager;
    QStringList statements;
};

/*
 * Defines a small set of mapped classes that refer to each other in a circle, and builds object
 * graphs from them. Each class describes its fields, properties and mapping attributes once, in a
 * static descriptor created on the first StaticClassInfo call; RegisterClasses makes those calls
 * for all of them. The attribute helpers in jxfixture keep the mappings uniform. MakeGraph then
 * fills a folder tree, mostly by writing the public fields directly, and sets both ends of a
 * relation by hand. The Graph it returns owns the objects, so it must outlive every use of the
 * pointers between them.
 */
#pragma once

// Small entity classes for the entity JSON writer and reader: a folder with
// rooms, gadgets and links between gadgets, an owner written by identity
// only, a member never synchronized, nullables, an enumeration, dates, bytes
// and a Base64 string member.

#include "model/BOBaseObject.h"

#include <memory>
#include <vector>

// The values run from 0 in this order, and EnumInfoFor lists the texts in the same order, so a new
// state has to be added at the same position in both.
enum class TJXState { jxsOpen, jxsClosed, jxsArchived };

// The unnamed parameter serves only to select this overload by type; its value is ignored.
inline const qern::rtti::EnumInfo& EnumInfoFor(TJXState)
{
    static const qern::rtti::EnumInfo info{
        QStringLiteral("TJXState"),
        {QStringLiteral("jxsOpen"), QStringLiteral("jxsClosed"), QStringLiteral("jxsArchived")}};
    return info;
}

// Needed because the classes point at each other: the note and the rooms link back to the folder,
// and a link holds gadgets while a gadget lists links.
class TIJX_Folder;
class TIJX_Room;
class TIJX_Gadget;

namespace jxfixture {
using namespace qern::rtti;
using namespace qern::orm;

// Shared by the mapped classes. The Id attribute names the key field by text, so a class using
// this must describe a field called exactly "ID", as they all do below.
inline AttributeList EntityClass()
{
    return {Attr<Entity>(), Attr<Automapping>(), Attr<Id>(QStringLiteral("ID"), TIdGenerator::Guid)};
}
// Gives the key column an explicit name and makes it required. Ordinary fields are described
// without attributes.
inline AttributeList IdColumn(const char* name)
{
    return {Attr<Column>(QString::fromLatin1(name), TColumnProps{TColumnProp::Required})};
}
// A lazy reference to one object, stored in the named join column. The default cascade is the one
// for objects that are merely referenced; the folder's note passes CascadeOwned instead, because
// the note is part of the folder.
inline AttributeList Link(const char* joinColumn, const TCascadeTypes& cascade = CascadeReferenced)
{
    return {Attr<Association>(TAssociationProps{TAssociationProp::Lazy}, cascade),
            Attr<JoinColumn>(QString::fromLatin1(joinColumn))};
}
// The one-to-many side of a relation, with an owning cascade. mappedBy is the field in the child
// class that points back, by its descriptor name and not its property name: "FFolder" for rooms,
// "FRoom" for gadgets. It is plain text, so renaming such a field means changing it here too.
inline AttributeList Many(const char* mappedBy)
{
    return {Attr<ManyValuedAssociation>(TAssociationProps{TAssociationProp::Lazy}, CascadeOwned,
                                        QString::fromLatin1(mappedBy))};
}
} // namespace jxfixture

// Referenced from elsewhere (like a program).
class TIJX_Owner : public TBOBaseObject {
public:
    // The local static is initialized once, on the first call, and later calls return the same
    // descriptor. The parent's descriptor is requested while building, so it exists first.
    static const ClassInfo& StaticClassInfo()
    {
        using namespace jxfixture;
        using C = TIJX_Owner;
        static const ClassInfo& info = ClassBuilder<C>("TIJX_Owner", "JXFixture", &TBOBaseObject::StaticClassInfo())
                                           .ClassAttributes(EntityClass())
                                           .Field("ID", &C::FID, IdColumn("IJX_Owner_ID"))
                                           .Field("FTitle", &C::FTitle)
                                           .Property("Title", &C::Title, &C::SetTitle, SetterKind::Notify)
                                           .Finish();
        return info;
    }
    // Virtual, so code that holds just a TObject pointer still reaches the descriptor of the
    // actual class.
    const ClassInfo& ClassType() const override { return StaticClassInfo(); }
    QUuid ID() const { return FID; }
    // Writes the field without a notification. The id is described as a field but not as a
    // property, so it is found through FindField and not through FindProperty.
    void SetID(const QUuid& v) { FID = v; }
    const QString& Title() const { return FTitle; }
    // The text passed to SetNotify is the property name given in the descriptor; the two have to
    // be kept the same.
    void SetTitle(const QString& v) { SetNotify(QStringLiteral("Title"), FTitle, v); }

private:
    // Private, unlike the fields of the other classes here, so MakeGraph has to go through
    // SetTitle.
    QUuid FID;
    QString FTitle;
};

// An owned single part with a back link (like client information).
class TIJX_Note : public TBOBaseObject {
public:
    // Defined after all the classes, where TIJX_Folder is a complete type.
    static const ClassInfo& StaticClassInfo();
    const ClassInfo& ClassType() const override { return StaticClassInfo(); }
    QUuid ID() const { return FID; }
    void SetID(const QUuid& v) { FID = v; }
    // The proxy's Get is handed the object that holds it, as the link is mapped as lazy.
    TIJX_Folder* Folder() const { return FFolder.Get(this); }
    void SetFolder(TIJX_Folder* v) { SetNotifyLink(QStringLiteral("Folder"), FFolder, v); }
    const QString& Text() const { return FText; }
    void SetText(const QString& v) { SetNotify(QStringLiteral("Text"), FText, v); }
    TIJX_Owner* Author() const { return FAuthor.Get(this); }
    void SetAuthor(TIJX_Owner* v) { SetNotifyLink(QStringLiteral("Author"), FAuthor, v); }

    // Public so that a graph can be filled without setters and their notifications.
    QUuid FID;
    Proxy<TIJX_Folder> FFolder;
    QString FText;
    Proxy<TIJX_Owner> FAuthor; // a plain link to the identity-only owner
};

// The root of the graph. It has one member for each kind of value, two links to the same owner
// type that differ only in their attributes, one owned note and a list of rooms.
class TIJX_Folder : public TBOBaseObject {
public:
    static const ClassInfo& StaticClassInfo();
    const ClassInfo& ClassType() const override { return StaticClassInfo(); }

    QUuid ID() const { return FID; }
    void SetID(const QUuid& v) { FID = v; }
    const QString& Name() const { return FName; }
    void SetName(const QString& v) { SetNotify(QStringLiteral("Name"), FName, v); }
    TJXState State() const { return FState; }
    void SetState(TJXState v) { SetNotify(QStringLiteral("State"), FState, v); }
    TDateTime Created() const { return FCreated; }
    void SetCreated(TDateTime v) { SetNotify(QStringLiteral("Created"), FCreated, v); }
    TTime StartTime() const { return FStartTime; }
    void SetStartTime(TTime v) { SetNotify(QStringLiteral("StartTime"), FStartTime, v); }
    int Count() const { return FCount; }
    void SetCount(int v) { SetNotify(QStringLiteral("Count"), FCount, v); }
    double Ratio() const { return FRatio; }
    void SetRatio(double v) { SetNotify(QStringLiteral("Ratio"), FRatio, v); }
    qint64 Big() const { return FBig; }
    void SetBig(qint64 v) { SetNotify(QStringLiteral("Big"), FBig, v); }
    bool Active() const { return FActive; }
    void SetActive(bool v) { SetNotify(QStringLiteral("Active"), FActive, v); }
    Nullable<double> Rating() const { return FRating; }
    void SetRating(Nullable<double> v) { SetNotify(QStringLiteral("Rating"), FRating, v); }
    Nullable<bool> OptFlag() const { return FOptFlag; }
    void SetOptFlag(Nullable<bool> v) { SetNotify(QStringLiteral("OptFlag"), FOptFlag, v); }
    Nullable<int> OptCount() const { return FOptCount; }
    void SetOptCount(Nullable<int> v) { SetNotify(QStringLiteral("OptCount"), FOptCount, v); }
    Nullable<QUuid> OptGuid() const { return FOptGuid; }
    void SetOptGuid(Nullable<QUuid> v) { SetNotify(QStringLiteral("OptGuid"), FOptGuid, v); }
    Nullable<QString> FileMeasures() const { return FFileMeasures; }
    void SetFileMeasures(Nullable<QString> v) { SetNotify(QStringLiteral("FileMeasures"), FFileMeasures, v); }
    QByteArray Payload() const { return FPayload; }
    void SetPayload(QByteArray v) { SetNotify(QStringLiteral("Payload"), FPayload, v); }
    // The property is called _Owner but its field is FOwner, so the descriptor names the field
    // explicitly.
    TIJX_Owner* _Owner() const { return FOwner.Get(this); }
    void Set_Owner(TIJX_Owner* v) { SetNotifyLink(QStringLiteral("_Owner"), FOwner, v); }
    TIJX_Owner* Keeper() const { return FKeeper.Get(this); }
    void SetKeeper(TIJX_Owner* v) { SetNotifyLink(QStringLiteral("Keeper"), FKeeper, v); }
    TIJX_Note* Note() const { return FNote.Get(this); }
    void SetNote(TIJX_Note* v) { SetNotifyLink(QStringLiteral("Note"), FNote, v); }
    // Although the method is const, it returns the list by modifiable reference. There is no
    // setter, which is why the descriptor has a read-only property for it.
    TObjectList<TIJX_Room>& Rooms() const { return FRooms.Get(this); }

    QUuid FID;
    QString FName;
    // The plain values have initializers because they would otherwise be indeterminate in a new
    // folder.
    TJXState FState = TJXState::jxsOpen;
    TDateTime FCreated;
    TTime FStartTime;
    int FCount = 0;
    double FRatio = 0;
    qint64 FBig = 0;
    bool FActive = false;
    Nullable<double> FRating;
    Nullable<bool> FOptFlag;
    Nullable<int> FOptCount;
    Nullable<QUuid> FOptGuid;
    Nullable<QString> FFileMeasures;
    QByteArray FPayload;
    // Marked SyncOIDOnlyAttribute in the descriptor, while FKeeper is marked
    // MobileNoSyncAttribute. MakeGraph points both at the same owner, so a difference in output
    // between the two comes from the attributes and not from the data.
    Proxy<TIJX_Owner> FOwner;
    Proxy<TIJX_Owner> FKeeper;
    Proxy<TIJX_Note> FNote;
    ProxyList<TIJX_Room> FRooms;
    QString FTags; // a field without a property
};

// The middle level: a child of the folder through FFolder and the parent of its gadgets, whose
// FRoom points back here.
class TIJX_Room : public TBOBaseObject {
public:
    static const ClassInfo& StaticClassInfo();
    const ClassInfo& ClassType() const override { return StaticClassInfo(); }
    QUuid ID() const { return FID; }
    void SetID(const QUuid& v) { FID = v; }
    const QString& Name() const { return FName; }
    void SetName(const QString& v) { SetNotify(QStringLiteral("Name"), FName, v); }
    TIJX_Folder* Folder() const { return FFolder.Get(this); }
    void SetFolder(TIJX_Folder* v) { SetNotifyLink(QStringLiteral("Folder"), FFolder, v); }
    TObjectList<TIJX_Gadget>& Gadgets() const { return FGadgets.Get(this); }

    QUuid FID;
    QString FName;
    Proxy<TIJX_Folder> FFolder;
    ProxyList<TIJX_Gadget> FGadgets;
};

// One gadget controlling others through a link object (like a control item).
class TIJX_Link : public TBOBaseObject {
public:
    static const ClassInfo& StaticClassInfo();
    const ClassInfo& ClassType() const override { return StaticClassInfo(); }
    QUuid ID() const { return FID; }
    void SetID(const QUuid& v) { FID = v; }
    // This is the gadget being controlled, despite the name: MakeGraph stores the second and later
    // gadgets of a room here.
    TIJX_Gadget* Control() const { return FControl.Get(this); }
    void SetControl(TIJX_Gadget* v) { SetNotifyLink(QStringLiteral("Control"), FControl, v); }
    // This is the controlling gadget, and the back link for its Controlled list.
    TIJX_Gadget* Gadget() const { return FGadget.Get(this); }
    void SetGadget(TIJX_Gadget* v) { SetNotifyLink(QStringLiteral("Gadget"), FGadget, v); }

    QUuid FID;
    Proxy<TIJX_Gadget> FControl;
    Proxy<TIJX_Gadget> FGadget;
};

// The lowest level of the tree. A gadget can also be the controller of others, and then owns one
// link for each gadget it controls.
class TIJX_Gadget : public TBOBaseObject {
public:
    static const ClassInfo& StaticClassInfo();
    const ClassInfo& ClassType() const override { return StaticClassInfo(); }
    QUuid ID() const { return FID; }
    void SetID(const QUuid& v) { FID = v; }
    const QString& Name() const { return FName; }
    void SetName(const QString& v) { SetNotify(QStringLiteral("Name"), FName, v); }
    double Watts() const { return FWatts; }
    void SetWatts(double v) { SetNotify(QStringLiteral("Watts"), FWatts, v); }
    // Null means no value, which is distinct from zero; MakeGraph leaves it null for every second
    // gadget.
    Nullable<double> Hours() const { return FHours; }
    void SetHours(Nullable<double> v) { SetNotify(QStringLiteral("Hours"), FHours, v); }
    TDateTime Installed() const { return FInstalled; }
    void SetInstalled(TDateTime v) { SetNotify(QStringLiteral("Installed"), FInstalled, v); }
    TIJX_Room* Room() const { return FRoom.Get(this); }
    void SetRoom(TIJX_Room* v) { SetNotifyLink(QStringLiteral("Room"), FRoom, v); }
    TIJX_Owner* Organization() const { return FOrganization.Get(this); }
    void SetOrganization(TIJX_Owner* v) { SetNotifyLink(QStringLiteral("Organization"), FOrganization, v); }
    TObjectList<TIJX_Link>& Controlled() const { return FControlled.Get(this); }

    QUuid FID;
    QString FName;
    double FWatts = 0;
    Nullable<double> FHours;
    TDateTime FInstalled;
    Proxy<TIJX_Room> FRoom;
    Proxy<TIJX_Owner> FOrganization;
    // Mapped by FGadget and not by FControl, so the list holds the links in which this gadget is
    // the controller.
    ProxyList<TIJX_Link> FControlled;
};

// Registered, but not an entity: the reader must never ask for it.
class TIJX_Plain : public TBOBaseObject {
public:
    static const ClassInfo& StaticClassInfo()
    {
        using C = TIJX_Plain;
        // Built without ClassAttributes, so the class carries no Entity attribute, and its fields
        // have no properties.
        static const ClassInfo& info
            = qern::rtti::ClassBuilder<C>("TIJX_Plain", "JXFixture", &TBOBaseObject::StaticClassInfo())
                  .Field("ID", &C::FID)
                  .Field("FName", &C::FName)
                  .Finish();
        return info;
    }
    const ClassInfo& ClassType() const override { return StaticClassInfo(); }
    // There is no SetID, so Graph::Make cannot create this class.
    QUuid FID;
    QString FName;
};

// These definitions are inline because the header can be included in several source files; the
// descriptor is still a single object shared by them all.
inline const ClassInfo& TIJX_Note::StaticClassInfo()
{
    using namespace jxfixture;
    using C = TIJX_Note;
    static const ClassInfo& info = ClassBuilder<C>("TIJX_Note", "JXFixture", &TBOBaseObject::StaticClassInfo())
                                       .ClassAttributes(EntityClass())
                                       .Field("ID", &C::FID, IdColumn("IJX_Note_ID"))
                                       .Field("FFolder", &C::FFolder, Link("IJX_Note_Folder_ID"))
                                       .Field("FText", &C::FText)
                                       .Field("FAuthor", &C::FAuthor, Link("IJX_Note_Author_ID"))
                                       .Property("Folder", &C::Folder, &C::SetFolder, SetterKind::Notify)
                                       .Property("Text", &C::Text, &C::SetText, SetterKind::Notify)
                                       .Property("Author", &C::Author, &C::SetAuthor, SetterKind::Notify)
                                       .Finish();
    return info;
}

// The key, the links and the room list carry mapping attributes; the remaining fields are listed
// bare. A new member needs its Field entry here, and a Property entry as well if it is to be
// reachable by property name, which FTags is not.
inline const ClassInfo& TIJX_Folder::StaticClassInfo()
{
    using namespace jxfixture;
    using C = TIJX_Folder;
    static const ClassInfo& info
        = ClassBuilder<C>("TIJX_Folder", "JXFixture", &TBOBaseObject::StaticClassInfo())
              .ClassAttributes(EntityClass())
              .Field("ID", &C::FID, IdColumn("IJX_Folder_ID"))
              .Field("FName", &C::FName)
              .Field("FState", &C::FState)
              .Field("FCreated", &C::FCreated)
              .Field("FStartTime", &C::FStartTime)
              .Field("FCount", &C::FCount)
              .Field("FRatio", &C::FRatio)
              .Field("FBig", &C::FBig)
              .Field("FActive", &C::FActive)
              .Field("FRating", &C::FRating)
              .Field("FOptFlag", &C::FOptFlag)
              .Field("FOptCount", &C::FOptCount)
              .Field("FOptGuid", &C::FOptGuid)
              .Field("FFileMeasures", &C::FFileMeasures)
              .Field("FPayload", &C::FPayload)
              .Field("FOwner", &C::FOwner,
                     [] {
                         // Link has no parameter for extra attributes, so a lambda called on the
                         // spot takes its list and appends one. The same pattern serves FKeeper
                         // below and the gadget's FOrganization.
                         auto a = Link("IJX_Folder_Owner_ID");
                         a.push_back(Attr<SyncOIDOnlyAttribute>());
                         return a;
                     }())
              .Field("FKeeper", &C::FKeeper,
                     [] {
                         auto a = Link("IJX_Folder_Keeper_ID");
                         a.push_back(Attr<MobileNoSyncAttribute>());
                         return a;
                     }())
              .Field("FNote", &C::FNote, Link("IJX_Folder_Note_ID", CascadeOwned))
              .Field("FRooms", &C::FRooms, Many("FFolder"))
              .Field("FTags", &C::FTags)
              .Property("Name", &C::Name, &C::SetName, SetterKind::Notify)
              .Property("State", &C::State, &C::SetState, SetterKind::Notify)
              .Property("Created", &C::Created, &C::SetCreated, SetterKind::Notify)
              .Property("StartTime", &C::StartTime, &C::SetStartTime, SetterKind::Notify)
              .Property("Count", &C::Count, &C::SetCount, SetterKind::Notify)
              .Property("Ratio", &C::Ratio, &C::SetRatio, SetterKind::Notify)
              .Property("Big", &C::Big, &C::SetBig, SetterKind::Notify)
              .Property("Active", &C::Active, &C::SetActive, SetterKind::Notify)
              .Property("Rating", &C::Rating, &C::SetRating, SetterKind::Notify)
              .Property("OptFlag", &C::OptFlag, &C::SetOptFlag, SetterKind::Notify)
              .Property("OptCount", &C::OptCount, &C::SetOptCount, SetterKind::Notify)
              .Property("OptGuid", &C::OptGuid, &C::SetOptGuid, SetterKind::Notify)
              .Property("FileMeasures", &C::FileMeasures, &C::SetFileMeasures, SetterKind::Notify)
              .Property("Payload", &C::Payload, &C::SetPayload, SetterKind::Notify)
              .Property("_Owner", &C::_Owner, &C::Set_Owner, SetterKind::Notify, {}, "FOwner")
              .Property("Keeper", &C::Keeper, &C::SetKeeper, SetterKind::Notify)
              .Property("Note", &C::Note, &C::SetNote, SetterKind::Notify)
              .ReadOnlyProperty("Rooms", &C::Rooms, {}, "FRooms")
              .Finish();
    return info;
}

// FFolder here is the field named by Many("FFolder") in the folder's descriptor, so the two belong
// to one relation.
inline const ClassInfo& TIJX_Room::StaticClassInfo()
{
    using namespace jxfixture;
    using C = TIJX_Room;
    static const ClassInfo& info = ClassBuilder<C>("TIJX_Room", "JXFixture", &TBOBaseObject::StaticClassInfo())
                                       .ClassAttributes(EntityClass())
                                       .Field("ID", &C::FID, IdColumn("IJX_Room_ID"))
                                       .Field("FName", &C::FName)
                                       .Field("FFolder", &C::FFolder, Link("IJX_Room_Folder_ID"))
                                       .Field("FGadgets", &C::FGadgets, Many("FRoom"))
                                       .Property("Name", &C::Name, &C::SetName, SetterKind::Notify)
                                       .Property("Folder", &C::Folder, &C::SetFolder, SetterKind::Notify)
                                       .ReadOnlyProperty("Gadgets", &C::Gadgets, {}, "FGadgets")
                                       .Finish();
    return info;
}

// Both links use the referencing cascade. The link itself is owned, but from the other side, by
// the controller's FControlled list.
inline const ClassInfo& TIJX_Link::StaticClassInfo()
{
    using namespace jxfixture;
    using C = TIJX_Link;
    static const ClassInfo& info = ClassBuilder<C>("TIJX_Link", "JXFixture", &TBOBaseObject::StaticClassInfo())
                                       .ClassAttributes(EntityClass())
                                       .Field("ID", &C::FID, IdColumn("IJX_Link_ID"))
                                       .Field("FControl", &C::FControl, Link("IJX_Link_Control_ID"))
                                       .Field("FGadget", &C::FGadget, Link("IJX_Link_Gadget_ID"))
                                       .Property("Control", &C::Control, &C::SetControl, SetterKind::Notify)
                                       .Property("Gadget", &C::Gadget, &C::SetGadget, SetterKind::Notify)
                                       .Finish();
    return info;
}

inline const ClassInfo& TIJX_Gadget::StaticClassInfo()
{
    using namespace jxfixture;
    using C = TIJX_Gadget;
    static const ClassInfo& info
        = ClassBuilder<C>("TIJX_Gadget", "JXFixture", &TBOBaseObject::StaticClassInfo())
              .ClassAttributes(EntityClass())
              .Field("ID", &C::FID, IdColumn("IJX_Gadget_ID"))
              .Field("FName", &C::FName)
              .Field("FWatts", &C::FWatts)
              .Field("FHours", &C::FHours)
              .Field("FInstalled", &C::FInstalled)
              .Field("FRoom", &C::FRoom, Link("IJX_Gadget_Room_ID"))
              .Field("FOrganization", &C::FOrganization,
                     [] {
                         // MakeGraph fills this link for every gadget, so the excluded member does
                         // hold a value.
                         auto a = Link("IJX_Gadget_Organization_ID");
                         a.push_back(Attr<MobileNoSyncAttribute>());
                         return a;
                     }())
              .Field("FControlled", &C::FControlled, Many("FGadget"))
              .Property("Name", &C::Name, &C::SetName, SetterKind::Notify)
              .Property("Watts", &C::Watts, &C::SetWatts, SetterKind::Notify)
              .Property("Hours", &C::Hours, &C::SetHours, SetterKind::Notify)
              .Property("Installed", &C::Installed, &C::SetInstalled, SetterKind::Notify)
              .Property("Room", &C::Room, &C::SetRoom, SetterKind::Notify)
              .Property("Organization", &C::Organization, &C::SetOrganization, SetterKind::Notify)
              .ReadOnlyProperty("Controlled", &C::Controlled, {}, "FControlled")
              .Finish();
    return info;
}

namespace jxfixture {

// Called for its side effect: a descriptor does not exist until its StaticClassInfo has run once.
// Calling this again changes nothing.
inline void RegisterClasses()
{
    TIJX_Owner::StaticClassInfo();
    TIJX_Note::StaticClassInfo();
    TIJX_Folder::StaticClassInfo();
    TIJX_Room::StaticClassInfo();
    TIJX_Link::StaticClassInfo();
    TIJX_Gadget::StaticClassInfo();
    TIJX_Plain::StaticClassInfo();
}

// A fixed GUID per number, so documents compare as text.
inline QUuid FixedGuid(uint n) { return QUuid(n, 0x1234, 0x5678, 0x9a, 0xbc, 0xde, 0xf0, 0x12, 0x34, 0x56, 0x78); }

// A folder graph that owns its objects. Every gadget but the first of each
// room is controlled by the room's first gadget.
struct Graph {
    // Holds the graph's objects at fixed heap addresses, so folder, owner and the links between
    // objects remain valid when the Graph is moved.
    std::vector<std::unique_ptr<TObject>> objects;
    TIJX_Folder* folder = nullptr;
    TIJX_Owner* owner = nullptr;

    // The caller supplies the number and has to keep it unique; MakeGraph does so with a running
    // counter. T needs a SetID method.
    template <typename T>
    T* Make(uint id)
    {
        auto obj = std::make_unique<T>();
        obj->SetID(FixedGuid(id));
        T* raw = obj.get();
        objects.push_back(std::move(obj));
        return raw;
    }
};

// Ids follow creation order: folder 1, owner 2, note 3, then room by room. With two gadgets per
// room the first room takes 4, its gadgets 5 and 6, the link 7, and the next room starts at 8.
// Zero rooms or zero gadgets simply leave the lists empty, and a single gadget per room gives no
// links.
inline Graph MakeGraph(int rooms, int gadgetsPerRoom)
{
    Graph g;
    uint next = 1;
    g.folder = g.Make<TIJX_Folder>(next++);
    TIJX_Folder* f = g.folder;
    // Quotes, a slash and a real tab, to put characters into the name that need care in JSON text.
    f->FName = QStringLiteral("Main \"site\" / A\tB");
    f->FState = TJXState::jxsClosed;
    // The fraction is the part of the day: .5 is noon here, and 0.25 in the next line is six in
    // the morning.
    f->FCreated = TDateTime{45000.5};
    f->FStartTime = TTime{0.25};
    f->FCount = 42;
    // One third has no finite decimal form, so the written text depends on how many digits are
    // kept.
    f->FRatio = 1.0 / 3.0;
    // Larger than a 32-bit integer can hold, so narrowing anywhere on the way would change it.
    f->FBig = 1234567890123;
    f->FActive = true;
    f->FRating = 4.5;
    // FOptFlag is not set among these, so the folder has one null nullable beside filled ones.
    f->FOptCount = 7;
    // No object in the graph has this id as long as fewer than 999 objects are made.
    f->FOptGuid = FixedGuid(999);
    f->FFileMeasures = QStringLiteral("{\"measures\":[]}");
    // The length is given because the first byte is zero; without it the text would be taken to
    // end there and the array would be empty.
    f->FPayload = QByteArray("\x00\x01\xfe\xff", 4);
    g.owner = g.Make<TIJX_Owner>(next++);
    g.owner->SetTitle(QStringLiteral("Owner"));
    f->FOwner.Set(g.owner);
    f->FKeeper.Set(g.owner);
    auto* note = g.Make<TIJX_Note>(next++);
    note->FText = QStringLiteral("note");
    // The note's back link and the folder's FNote are separate fields, and both are set so the
    // relation can be followed from either end.
    note->FFolder.Set(f);
    note->FAuthor.Set(g.owner);
    f->FNote.Set(note);
    for (int r = 0; r < rooms; ++r) {
        auto* room = g.Make<TIJX_Room>(next++);
        room->FName = QStringLiteral("Room %1").arg(r + 1);
        room->FFolder.Set(f);
        f->FRooms.Peek().Add(room);
        // Starts anew in each room, so control never crosses from one room to another.
        TIJX_Gadget* first = nullptr;
        for (int i = 0; i < gadgetsPerRoom; ++i) {
            auto* gadget = g.Make<TIJX_Gadget>(next++);
            gadget->FName = QStringLiteral("Gadget %1.%2").arg(r + 1).arg(i + 1);
            // Gives 10.5, 21 and 31.5 for the first three gadgets.
            gadget->FWatts = 10.5 * (i + 1);
            // Even positions get 2000, 2002 and so on; odd ones keep a null Hours, so both cases
            // occur once a room has two gadgets.
            if (i % 2 == 0)
                gadget->FHours = 2000 + i;
            gadget->FInstalled = TDateTime{44000.0 + i};
            gadget->FRoom.Set(room);
            gadget->FOrganization.Set(g.owner);
            room->FGadgets.Peek().Add(gadget);
            // The first gadget becomes the controller and gets no link of its own; skipping the
            // rest also means it uses no link id.
            if (!first) {
                first = gadget;
                continue;
            }
            auto* link = g.Make<TIJX_Link>(next++);
            // The later gadget is the controlled end and the first one the controller, whose list
            // must receive the link to match the FGadget mapping. Three gadgets give two links,
            // both in the first gadget's list.
            link->FControl.Set(gadget);
            link->FGadget.Set(first);
            first->FControlled.Peek().Add(link);
        }
    }
    return g;
}

} // namespace jxfixture

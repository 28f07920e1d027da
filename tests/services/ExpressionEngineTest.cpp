/*
 * Exercises TExpressionEngine by building expression trees in code, or as JSON text in an item's
 * columns, and evaluating them against variables read from a file, its client and building infos,
 * an area and an item. Small builder functions make the trees, and results are flattened to one
 * line of type and value, so a wrong type fails the same comparison as a wrong value. The fixture
 * supplies the class mappings and linked entities that give the variables their names and values.
 * Order matters in many tests: prepared variables are a snapshot, so a changed entity shows only
 * after another setup call or through the local-data evaluation.
 */
#include "services/ExpressionEngine.h"

#include "ClassMappingBuilder.h"
#include "FakeApplicationContext.h"
#include "LogCapture.h"
#include "TempDocuments.h"
#include "model/LocalDatabase.h"
#include "model/entities/BuildingFoundation.h"
#include "proposal_dto/ProposalDTOs.h"
#include "services/ClassMappingHelpers.h"

#include <gtest/gtest.h>

namespace {

// ---- Building expressions

std::unique_ptr<Operand> Lit(const QString& text)
{
    // The text is stored untyped. The engine types it by the operator at work: "2" adds as a
    // number, while "?" hands the same kind of literal back as a string.
    auto o = std::make_unique<Operand>();
    o->_type = QStringLiteral("literal");
    o->_literal = text;
    return o;
}

// The name is looked up only on evaluation, and its case counts: "watts" finds nothing where
// "Watts" is mapped.
std::unique_ptr<Operand> Var(const QString& name)
{
    auto o = std::make_unique<Operand>();
    o->_type = QStringLiteral("variable");
    o->_variable = name;
    return o;
}

// The expression takes ownership of its operands. Those left out stay null, which is itself a case
// the engine has to answer, such as "?" without a branch to return.
std::unique_ptr<Expression> Op(const QString& op, std::unique_ptr<Operand> a = {}, std::unique_ptr<Operand> b = {},
                               std::unique_ptr<Operand> c = {})
{
    auto e = std::make_unique<Expression>();
    e->_operator = op;
    e->_operand1 = std::move(a);
    e->_operand2 = std::move(b);
    e->_operand3 = std::move(c);
    return e;
}

// Wraps a whole expression as an operand, which is how trees are nested: Op("+", Sub(2 * 3), 1)
// evaluates to 7.
std::unique_ptr<Operand> Sub(std::unique_ptr<Expression> e)
{
    auto o = std::make_unique<Operand>();
    o->_type = QStringLiteral("expression");
    o->_expression = std::move(e);
    return o;
}

// Sets the type and nothing else. This gives operands of an unknown type, and operands of type
// "expression" that hold no expression.
std::unique_ptr<Operand> OfType(const char* type)
{
    auto o = std::make_unique<Operand>();
    o->_type = QString::fromUtf8(type);
    return o;
}

// The names are indexed by the numeric value of dataType, so their order must follow that
// enumeration; a type added or moved there needs the same change here.
QString Describe(const TResult& r)
{
    static const char* names[] = {"double", "boolean", "string", "error"};
    return QString::fromUtf8(names[int(r.dataType)]) + QLatin1Char(' ') + TExpressionEngine::ResultToString(r);
}

// Writes the ID through the run-time field description, so that a test can choose it. The field
// found is used without a check and must therefore exist.
void SetId(TObject* object, const QUuid& id) { object->ClassType().FindField(QStringLiteral("ID"))->set(object, id); }

// A database with the class mappings the engine reads: items "LAMP", client
// infos "RES" (with a display name used twice), building infos "BLD".
class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetLocalDatabase(&db);
        auto* module = NewMappingModule(QStringLiteral("Test"));
        // Each row gives the name used in expressions, the column holding the value, and the type.
        // Two rows serve special cases: File.ZIP has the name of a file variable, and the type of
        // Title is one for which storing yields an empty value.
        AddClass(module, {}, "LAMP",
                 {{"Watts", "F1", "double"},
                  {"Label", "S100_1", "string"},
                  {"On", "B1", "boolean"},
                  {"Count", "I1", "int32"},
                  {"File.ZIP", "S100_2", "string"},
                  {"Title", "Name", "decimal"}});
        AddClass(module, QStringLiteral("IBF_ClientInfo"), "RES",
                 {{"Household", "S100_1", "string"}, {"Household", "S100_2", "string"}, {"Rooms", "I1", "int32"}});
        AddClass(module, QStringLiteral("IBF_BuildingInfo"), "BLD", {{"Floors", "F1", "double"}});
        // The module has to be saved before the registries are initialized, so that they find the
        // classes added above.
        db.ObjectManager()->Save(module);
        ValueListClassMappings().Initialize();
        AreaItemClassMappings().Initialize();

        program.SetTitle(QStringLiteral("p"));
        // The ID must be set before the next statement, which files the lookup tables under it.
        SetId(&program, QUuid::fromString(QStringLiteral("{11111111-2222-3333-4444-555555555555}")));
        // Keys are in lower case because the engine lowers the value it looks up. A key for two
        // values joins them with "##".
        context.lookupTables[program.ID()][QStringLiteral("rates")]
            = {{QStringLiteral("a"), QStringLiteral("1.5")},
               {QStringLiteral("5"), QStringLiteral("five")},
               {QStringLiteral("a##b"), QStringLiteral("dual")}};
        file.SetProgram(&program);
        client.SetClassIdentifier(QStringLiteral("RES"));
        client.SetZip(QStringLiteral("90210"));
        client.SetS100(1, QStringLiteral("first"));
        client.SetS100(2, QStringLiteral("second"));
        client.SetI(1, 4);
        file.SetClientInfo(&client);
        building.SetClassIdentifier(QStringLiteral("BLD"));
        building.SetBuildingType(QStringLiteral("Office"));
        building.SetF(1, 3);
        file.SetBuildingInfo(&building);
        SetId(&area, QUuid::createUuid());
        area.SetName(QStringLiteral("Hall"));
        area.SetAreaCount(2);
        // Both directions are linked: the area knows its file, and the file lists the area. The
        // item is tied to the area in the same way below.
        area.SetFile(&file);
        file.Areas().Add(&area);
        SetId(&item, QUuid::createUuid());
        item.SetClassIdentifier(QStringLiteral("LAMP"));
        item.SetF(1, 40);
        item.SetS100(1, QStringLiteral("Tube"));
        item.SetS100(2, QStringLiteral("item zip"));
        item.SetB(1, true);
        item.SetArea(&area);
        area.AreaItems().Add(&item);
        // Whatever the setup above reported or marked is dropped, so a test sees only the effects
        // of its own calls.
        context.messages.clear();
        context.markedChanged = 0;
    }
    // The registries outlive the fixture object, so they are emptied to keep these mappings out of
    // the next test.
    void TearDown() override { ResetClassMappingRegistries(); }

    // Without a target the mapping is for area items; client and building classes pass the name of
    // their entity type.
    static void AddClass(TIBF_AreaItemClassMappingModule* module, const Nullable<QString>& target,
                         const char* identifier, const std::vector<TMappingPropertyRow>& rows)
    {
        AddClassMapping(module, QString::fromUtf8(identifier), rows)->SetTargetType(target);
    }

    TempDocuments docs;
    TLocalDatabase db;
    FakeApplicationContext context;
    TIBF_Program program;
    TIBF_File file;
    TIBF_ClientInfo client;
    TIBF_BuildingInfo building;
    TIBF_Area area;
    TIBF_AreaItem item;
};

} // namespace

TEST_F(EngineFixture, Operators)
{
    TExpressionEngine engine;
    // The operator cases read item, area and file variables, which have to be prepared before any
    // evaluation.
    engine.SetupSpecificAreaItemData(&file, &item);
    struct Case {
        std::unique_ptr<Expression> ex;
        const char* result;
    };
    std::vector<Case> cases;
    // A Case owns its expression and cannot be copied, as filling the vector from an initializer
    // list would require, so each one is moved in.
    const auto add = [&](std::unique_ptr<Expression> ex, const char* result) {
        cases.push_back(Case{std::move(ex), result});
    };
    // Boolean literals are read in any letter case, but "1" does not count as a Boolean for "and".
    add(Op("and", Lit("TRUE"), Lit("false")), "boolean false");
    add(Op("and", Lit("1"), Lit("true")), "error Invalid datatype in operator and");
    add(Op("or", Var("On"), Lit("false")), "boolean true");
    add(Op("or", Var("Watts"), Lit("false")), "error Invalid datatype in operator or");
    add(Op("not", Var("On")), "boolean false");
    add(Op("not", Lit("x")), "error Invalid datatype in operator not");
    // "==" ignores the case of strings and "<>" does not, so both are true for ABC and abc.
    add(Op("==", Lit("ABC"), Lit("abc")), "boolean true");
    add(Op("<>", Lit("ABC"), Lit("abc")), "boolean true");
    // When both literals read as numbers they are compared as numbers, which makes "2" equal to
    // "2.0".
    add(Op("==", Lit("2"), Lit("2.0")), "boolean true");
    add(Op("==", Lit("True"), Lit("TRUE")), "boolean true");
    add(Op("==", Var("Label"), Lit("TUBE")), "boolean true");
    add(Op("<>", Var("Label"), Lit("Tube")), "boolean false");
    add(Op("==", Var("Watts"), Var("On")), "error Invalid datatype in operator equals");
    // An unknown variable reaches the operator as an error value, so the message names the
    // operator and not the missing variable.
    add(Op("<>", Var("Nope"), Lit("1")), "error Invalid datatype in operator not equal");
    add(Op(">", Var("Watts"), Lit("39.5")), "boolean true");
    add(Op("<", Var("Watts"), Lit("x")), "error Invalid datatype in operator less than");
    add(Op(">=", Var("Watts"), Lit("40")), "boolean true");
    add(Op("<=", Lit("41"), Var("Watts")), "boolean false");
    // The ordering operators accept numbers only; strings are not ranked by their letters.
    add(Op(">", Lit("a"), Lit("1")), "error Invalid datatype in operator greater than");
    add(Op(">=", Lit("a"), Lit("1")), "error Invalid datatype in operator greater or equal");
    add(Op("<=", Lit("a"), Lit("1")), "error Invalid datatype in operator less or equal");
    add(Op("+", Lit("2"), Lit("3.5")), "double 5.5");
    add(Op("+", Lit("2"), Lit("abc")), "error Invalid datatype in operator add");
    add(Op("-", Var("Watts"), Lit("15")), "double 25");
    add(Op("-", Var("Label"), Lit("1")), "error Invalid datatype in operator subtract");
    // The area count 2 times the 3 floors of the building info. Integer columns enter the
    // arithmetic as doubles.
    add(Op("*", Var("Area.AreaCount"), Var("File.BuildingInfo.Floors")), "double 6");
    add(Op("*", Lit("x"), Lit("1")), "error Invalid datatype in operator multiply");
    add(Op("/", Lit("10"), Lit("4")), "double 2.5");
    add(Op("/", Lit("1"), Var("On")), "error Invalid datatype in operator divide");
    add(Op("+", Sub(Op("*", Lit("2"), Lit("3"))), Lit("1")), "double 7");
    // "=" returns its one operand and types a literal by its content: false becomes a Boolean, 12
    // a double, and anything else a string.
    add(Op("=", Lit("false")), "boolean false");
    add(Op("=", Lit("12")), "double 12");
    add(Op("=", Lit("x")), "string x");
    add(Op("=", Var("Nope")), "error Invalid datatype in operator assign");
    // The first operand picks the second when true and the third when false. A chosen literal
    // keeps its text, so 5 is a string here, unlike under "=".
    add(Op("?", Lit("TRUE"), Lit("5"), Lit("7")), "string 5");
    add(Op("?", Lit("false"), Lit("5"), Var("Watts")), "double 40");
    add(Op("?", Lit("maybe"), Lit("5"), Lit("7")), "error Invalid datatype in operator ?");
    // An error in the chosen branch is passed on as it is, so here the message does name the
    // variable. A missing branch, an unknown type and an empty nested expression have their own
    // messages too.
    add(Op("?", Lit("true"), Var("Nope")), "error Property not found Nope");
    add(Op("?", Lit("true")), "error Operator not assigned");
    add(Op("?", Lit("true"), OfType("bogus")), "error Invalid operand type");
    add(Op("?", Lit("true"), OfType("expression")), "error Unassigned expression");
    add(Op("^", Lit("1"), Lit("2")), "error Invalid operator ^");
    // The table name is matched without regard to case, and the key is lowered first: A finds a,
    // and the message for ZZ shows zz.
    add(Op("tl1", Lit("RATES"), Lit("A")), "string 1.5");
    add(Op("tl1", Lit("rates"), Lit("5")), "string five");
    add(Op("tl1", Lit("rates"), Lit("ZZ")), "error TL1: Lookup value not found: zz");
    add(Op("tl1", Lit("Nope"), Lit("a")), "error TL1: Lookup tables not found: Nope");
    add(Op("tl1", Var("Watts"), Lit("a")), "error TL1: operand1 must be a string");
    // The second and third operands are joined into one key, so A and B look up a##b.
    add(Op("tl2", Lit("Rates"), Lit("A"), Lit("B")), "string dual");
    add(Op("tl2", Lit("Rates"), Lit("A"), Lit("C")), "error TLDual: Lookup value not found: a##c");
    add(Op("tl2", Lit("Nope"), Lit("a"), Lit("b")), "error TLDual: Lookup tables not found: Nope");
    add(Op("tl2", Var("On"), Lit("a"), Lit("b")), "error TLDual: operand1 must be a string");
    // On a failure the expression is printed as well, since the cases carry no names of their own.
    for (const Case& c : cases)
        EXPECT_EQ(Describe(engine.CalculateExpression(c.ex.get(), &area, &item)), QString::fromUtf8(c.result))
            << TExpressionEngine::ExpressionToString(c.ex.get()).toStdString();
    EXPECT_EQ(Describe(engine.CalculateExpression(nullptr, &area, &item)),
              QStringLiteral("error Unassigned expression"));

    // Without file data there are no tables.
    TExpressionEngine bare;
    const auto tl1 = Op("tl1", Lit("rates"), Lit("a"));
    EXPECT_EQ(Describe(bare.CalculateExpression(tl1.get(), nullptr, nullptr)),
              QStringLiteral("error TL1: Lookup tables not loaded. SetupFileData needs to be included."));
    const auto tl2 = Op("tl2", Lit("rates"), Lit("a"), Lit("b"));
    EXPECT_EQ(Describe(bare.CalculateExpression(tl2.get(), nullptr, nullptr)),
              QStringLiteral("error TLDual: Lookup tables not loaded. SetupFileData needs to be included."));
    // A file without a program has none either.
    TIBF_File noProgram;
    bare.SetupFileData(&noProgram);
    // Compares just the first 28 characters, the part shared by the "not loaded" and the "not
    // found" message, so either wording passes.
    EXPECT_EQ(Describe(bare.CalculateExpression(tl1.get(), nullptr, nullptr)).left(28),
              QStringLiteral("error TL1: Lookup tables not"));
}

TEST_F(EngineFixture, ArithmeticFaultsRaise)
{
    // Wrong types come back as error results, but arithmetic faults are thrown, and each kind has
    // its own exception. The expressions use literals alone, so no area or item is needed.
    TExpressionEngine engine;
    const auto divide = Op("/", Lit("1"), Lit("0"));
    EXPECT_THROW(engine.CalculateExpression(divide.get(), nullptr, nullptr), EZeroDivide);
    const auto invalid = Op("/", Lit("0"), Lit("0"));
    EXPECT_THROW(engine.CalculateExpression(invalid.get(), nullptr, nullptr), EInvalidOp);
    // 1e308 times 10 is beyond the largest double, about 1.8e308; the sum further down reaches
    // 3.4e308 and overflows in the same way.
    const auto overflow = Op("*", Lit("1e308"), Lit("10"));
    EXPECT_THROW(engine.CalculateExpression(overflow.get(), nullptr, nullptr), EOverflow);
    const auto sum = Op("+", Lit("1.7e308"), Lit("1.7e308"));
    EXPECT_THROW(engine.CalculateExpression(sum.get(), nullptr, nullptr), EOverflow);
    // A fault inside a nested expression passes out through the enclosing "?" and does not become
    // an error result.
    const auto nested = Op("?", Lit("true"), Sub(Op("/", Lit("5"), Lit("0"))));
    EXPECT_THROW(engine.CalculateExpression(nested.get(), nullptr, nullptr), EZeroDivide);
}

TEST(ExpressionEngine, ExpressionToString)
{
    auto nested = Op("*", Var("a"), Lit("2"));
    // The text shows the first operand, the operator and the second operand, so "not" appears
    // after its operand, followed by a note on the missing one. A third operand is left out,
    // nested expressions get no parentheses, and a null expression reads as "true".
    const std::pair<std::unique_ptr<Expression>, const char*> cases[] = {
        {nullptr, "true"},
        {Op(">", Var("File.ZIP"), Lit("5"), Lit("never shown")), "File.ZIP > \"5\""},
        {Op("+", Sub(std::move(nested)), OfType("expression")), "a * \"2\" + Invalid expression: null]"},
        {Op("not", Lit("x")), "\"x\" not [Invalid operand : null]"},
        {Op("==", OfType("bogus"), Var("v")), "[Invalid operand type: bogus] == v"},
    };
    for (const auto& [ex, text] : cases)
        EXPECT_EQ(TExpressionEngine::ExpressionToString(ex.get()), QString::fromUtf8(text));
}

TEST(ExpressionEngine, ResultTextsAndStoredConversions)
{
    // Doubles are written with 15 significant digits.
    EXPECT_EQ(TExpressionEngine::ResultToString(TResult::Double(1.0 / 3)), QStringLiteral("0.333333333333333"));
    EXPECT_EQ(TExpressionEngine::ResultToString(TResult::Boolean(true)), QStringLiteral("true"));

    struct Case {
        TResult result;
        // The target type, matched without regard to case and with or without the Nullable
        // wrapper. A name the conversion does not know, such as TDateTime, gives an empty value
        // and raises nothing.
        const char* type;
        const char* stored; // Value text, "<null>" for an empty value, "<raises>"
    };
    // Halves round to the even neighbour for integers: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
    // Strings must fit the target, so "7.5" raises for an integer and "1,25" for a double, where
    // only a point separates decimals. For a Boolean, numeric text counts as true unless it is
    // zero. An error result becomes 0 or false, but keeps its message in a string column, where a
    // Boolean true is written as -1.
    const Case cases[] = {
        {TResult::Double(2.5), "integer", "2"},
        {TResult::Double(3.5), "Nullable<System.Integer>", "4"},
        {TResult::Double(-2.5), "integer", "-2"},
        {TResult::Boolean(true), "integer", "1"},
        {TResult::String(QStringLiteral("7")), "nullable<system.integer>", "7"},
        {TResult::String(QStringLiteral("7.5")), "integer", "<raises>"},
        {TResult::Error(QStringLiteral("e")), "integer", "0"},
        {TResult::String(QStringLiteral("1.25")), "Nullable<System.Double>", "1.25"},
        {TResult::String(QStringLiteral("1,25")), "double", "<raises>"},
        {TResult::Boolean(false), "OperatingSchedule", "0"},
        {TResult::String(QStringLiteral("TRUE")), "boolean", "true"},
        {TResult::String(QStringLiteral("0")), "Nullable<System.Boolean>", "false"},
        {TResult::String(QStringLiteral("2.5")), "boolean", "true"},
        {TResult::String(QStringLiteral("yes")), "boolean", "<raises>"},
        {TResult::Double(0), "Nullable<System.Boolean>", "false"},
        {TResult::Error(QStringLiteral("e")), "boolean", "false"},
        {TResult::Boolean(true), "string", "-1"},
        {TResult::Boolean(false), "Nullable<System.string>", "0"},
        {TResult::Double(0.1), "string", "0.1"},
        {TResult::Error(QStringLiteral("bad")), "Nullable<System.string>", "bad"},
        {TResult::Double(45000.5), "date", "45000.5"},
        {TResult::String(QStringLiteral("45000")), "date", "45000"},
        {TResult::Double(1), "TDateTime", "<null>"},
        {TResult::Double(1), "System.Nullable<System.Double>", "<null>"},
    };
    for (const Case& c : cases) {
        QString stored;
        // Only a conversion error is turned into "<raises>"; any other exception still fails the
        // test. Emptiness is asked first, so that an empty value cannot pass for some text.
        try {
            const qern::rtti::Value value = ConvertResultForStoring(c.result, QString::fromUtf8(c.type));
            stored = value.IsNull() ? QStringLiteral("<null>") : value.ToString();
        } catch (const qern::EConvertError&) {
            stored = QStringLiteral("<raises>");
        }
        EXPECT_EQ(stored, QString::fromUtf8(c.stored)) << c.type << " " << Describe(c.result).toStdString();
    }
}

TEST_F(EngineFixture, CalculateExpressionsTextAndStoring)
{
    TExpressionEngine engine;
    TModifiedProperties modified;
    Expressions empty;
    EXPECT_EQ(engine.CalculateExpressions(empty, &file, &area, &item, modified), QStringLiteral("{}"));
    // With a JSON result the object is preceded by the quoted property name; without one, the
    // object stands alone.
    empty.isJSONResult = true;
    empty.jsonResultPropertyName = QStringLiteral("R");
    EXPECT_EQ(engine.CalculateExpressions(empty, &file, &area, &item, modified), QStringLiteral("\"R\":{}"));

    Expressions doc;
    // Watts gives 40 + 2.5 = 42.5. The second expression compares with the client's zip, not with
    // the item's own File.ZIP. The object written from the results holds every value as a quoted
    // string, numbers and Booleans included.
    doc._expressions.push_back(Op("+", Var("Watts"), Lit("2.5")));
    doc._expressions.back()->resultStoragePropertyName = QStringLiteral("Watts");
    doc._expressions.push_back(Op("==", Var("File.ZIP"), Lit("90210")));
    doc._expressions.back()->resultStoragePropertyName = QStringLiteral("Label");
    // Quotes and backslashes need escaping in the value, and the property name holds a quote too.
    // No mapping has that name, which matters once results are stored.
    doc._expressions.push_back(Op("=", Lit("say \"hi\"\\")));
    doc._expressions.back()->resultStoragePropertyName = QStringLiteral("No\"pe");
    EXPECT_EQ(engine.CalculateExpressions(doc, &file, &area, &item, modified),
              QStringLiteral(R"({"Watts":"42.5","Label":"true","No\"pe":"say \"hi\"\\"})"));
    EXPECT_TRUE(modified.empty());
    EXPECT_EQ(item.F(1), 40); // not stored

    // The same document now writes to the item: each result is converted to the type of its mapped
    // property before it is set.
    doc.isStoreResultInItem = true;
    LogCapture log;
    engine.CalculateExpressions(doc, &file, &area, &item, modified);
    EXPECT_EQ(item.F(1), 42.5);
    EXPECT_EQ(item.S100(1), QStringLiteral("-1")); // a Boolean into a text column
    // The list holds the columns that were written, by column name and not by display name. The
    // third result has no property to go to, so it is logged and skipped, and the other two still
    // count.
    ASSERT_EQ(modified.size(), 2u);
    EXPECT_EQ(modified[0]->name, QStringLiteral("F1"));
    EXPECT_EQ(modified[1]->name, QStringLiteral("S100_1"));
    EXPECT_TRUE(log.Lines().contains(QStringLiteral("No accessor for property No\"pe in Classmapping LAMP")));
    EXPECT_GT(context.markedChanged, 0);
    // Later documents see the item variables built first: Watts is still 40.
    EXPECT_EQ(engine.CalculateExpressions(doc, &file, &area, &item, modified).left(15),
              QStringLiteral(R"({"Watts":"42.5")"));

    // The whole text into one property.
    Expressions json;
    json.isJSONResult = true;
    json.isStoreResultInItem = true;
    // The lower-case name still finds Label: storing ignores case in property names, unlike the
    // lookup of variables.
    json.jsonResultPropertyName = QStringLiteral("label");
    json._expressions.push_back(Op("=", Lit("12")));
    json._expressions.back()->resultStoragePropertyName = QStringLiteral("n");
    EXPECT_EQ(engine.CalculateExpressions(json, &file, &area, &item, modified),
              QStringLiteral(R"("label":{"n":"12"})"));
    EXPECT_EQ(item.S100(1), QStringLiteral(R"("label":{"n":"12"})"));
    // A single entry, although the list came in with two: each call starts it afresh.
    ASSERT_EQ(modified.size(), 1u);

    // An empty value into a column that cannot take it raises.
    Expressions title;
    title.isStoreResultInItem = true;
    // It is the type of Title that matters, not the literal: its conversion gives an empty value,
    // which the column behind it refuses.
    title._expressions.push_back(Op("=", Lit("x")));
    title._expressions.back()->resultStoragePropertyName = QStringLiteral("Title");
    EXPECT_THROW(engine.CalculateExpressions(title, &file, &area, &item, modified), qern::EConvertError);

    // An item without a valid mapping, and no item at all.
    TIBF_AreaItem unmapped;
    // The class has no mapping, so there is nowhere to store the results. Both log lines name the
    // class, and the call still returns.
    unmapped.SetClassIdentifier(QStringLiteral("UNMAPPED"));
    TExpressionEngine other;
    other.CalculateExpressions(doc, &file, nullptr, &unmapped, modified);
    EXPECT_TRUE(log.Lines().contains(QStringLiteral("Classmapping for UNMAPPED is invalid")));
    EXPECT_TRUE(log.Lines().contains(QStringLiteral("Expression Engine: invalid class mapping for UNMAPPED")));
    TExpressionEngine noItem;
    // The document still asks for storing, but without an item that step is passed over: nothing
    // is raised and nothing is listed.
    EXPECT_NO_THROW(noItem.CalculateExpressions(doc, &file, nullptr, nullptr, modified));
    EXPECT_TRUE(modified.empty());
}

TEST_F(EngineFixture, HooksEvaluateEachColumnAndCatchFaults)
{
    // Builds the JSON text of one expression column. The flag names the hook that is to evaluate
    // it, and results are stored in the item.
    const auto column = [](const char* expressions, const char* flag = "evaluateOnAddToArea") {
        return QStringLiteral(R"({"%1":true,"isStoreResultInItem":true,"_expressions":[%2]})")
            .arg(QString::fromUtf8(flag), QString::fromUtf8(expressions));
    };
    const char* storeWatts = R"({"_operator":"=","_operand1":{"_type":"literal","_literal":"7"},)"
                             R"("resultStoragePropertyName":"Watts"})";
    const char* storeLabel = R"({"_operator":"=","_operand1":{"_type":"literal","_literal":"a"},)"
                             R"("resultStoragePropertyName":"Label"})";
    const char* divideByZero = R"({"_operator":"/","_operand1":{"_type":"literal","_literal":"1"},)"
                               R"("_operand2":{"_type":"literal","_literal":"0"},"resultStoragePropertyName":"Watts"})";
    const char* zeroByZero = R"({"_operator":"/","_operand1":{"_type":"literal","_literal":"0"},)"
                             R"("_operand2":{"_type":"literal","_literal":"0"},"resultStoragePropertyName":"Watts"})";
    const char* storeCount = R"({"_operator":"=","_operand1":{"_type":"literal","_literal":"3"},)"
                             R"("resultStoragePropertyName":"Count"})";

    // The list starts with a null entry, so finding it empty afterwards shows that the hook clears
    // it even with nothing to evaluate.
    TModifiedProperties modified{nullptr};
    // Nothing to evaluate.
    item.SetSExpressions(2, QStringLiteral("NULL"));
    // A column holding the text NULL counts as having no document, and the hook returns an empty
    // string.
    EXPECT_EQ(TExpressionEngine::HandleOnAddAreaItem(&file, &area, &item, modified), QString());
    EXPECT_TRUE(modified.empty());

    // Column 1 succeeds, 2 stores a label and then divides by zero, 3 is malformed, 4 divides zero
    // by zero, 5 belongs to another hook, and 10 succeeds. The last one shows that the hook goes
    // on after the faults before it.
    item.SetSExpressions(1, column(storeWatts));
    item.SetSExpressions(2, column((QByteArray(storeLabel) + "," + divideByZero).constData()));
    item.SetSExpressions(3, QStringLiteral("{not json"));
    item.SetSExpressions(4, column(zeroByZero));
    item.SetSExpressions(5, column(storeCount, "evaluateOnItemInfoClose"));
    item.SetSExpressions(10, column(storeCount));
    LogCapture log;
    TExpressionEngine::HandleOnAddAreaItem(&file, &area, &item, modified);
    // Only columns 1 and 10 report their changes. The label from column 2 was written to the item,
    // but it is not listed because that column ended in a fault.
    ASSERT_EQ(modified.size(), 2u);
    EXPECT_EQ(modified[0]->name, QStringLiteral("F1"));
    EXPECT_EQ(modified[1]->name, QStringLiteral("I1"));
    EXPECT_EQ(item.F(1), 7);
    EXPECT_EQ(item.S100(1), QStringLiteral("a")); // written before the fault, stays
    EXPECT_EQ(item.I(1), 3);
    const QStringList lines = log.Lines();
    EXPECT_TRUE(lines.contains(QStringLiteral("TExpressionEngine.HandleOnAddAreaItem result: {\"Watts\":\"7\"}")));
    EXPECT_TRUE(lines.contains(QStringLiteral("TExpressionEngine.HandleOnAddAreaItem exception Floating point "
                                              "division by zero in expression: ")
                               + *item.SExpressions(2)));
    // One line for each of columns 2, 3 and 4: text that cannot be parsed is caught and logged
    // like an arithmetic fault.
    EXPECT_EQ(lines.filter(QStringLiteral("HandleOnAddAreaItem exception")).size(), 3);
    EXPECT_TRUE(lines.contains(QStringLiteral("TExpressionEngine.HandleOnAddAreaItem exception Invalid floating "
                                              "point operation in expression: ")
                               + *item.SExpressions(4)));

    // Only column 5 carries the flag of this hook. Count is 3 already, yet the property is still
    // listed as modified.
    TExpressionEngine::HandleOnItemInfoClose(&file, &area, &item, modified);
    ASSERT_EQ(modified.size(), 1u);
    // Without an item the hook logs the missing data and empties the list.
    TExpressionEngine::HandleOnItemInfoPropertyChange(&file, &area, nullptr, modified);
    EXPECT_TRUE(modified.empty());
    EXPECT_TRUE(log.Lines().contains(QStringLiteral("TExpressionEngine.HandleOnItemInfoPropertyChange missing data")));
}

TEST_F(EngineFixture, Variables)
{
    TExpressionEngine engine;
    engine.SetupSpecificAreaItemData(&file, &item);
    const TVariables& fileData = engine.FileData();
    // Household is mapped twice, to "first" and to "second"; the first row supplies the value.
    EXPECT_EQ(Describe(fileData.value(QStringLiteral("File.ClientInfo.Household"))), QStringLiteral("string first"));
    EXPECT_EQ(Describe(fileData.value(QStringLiteral("File.ClientInfo.Rooms"))), QStringLiteral("double 4"));
    EXPECT_EQ(Describe(fileData.value(QStringLiteral("File.BuildingInfo.Floors"))), QStringLiteral("double 3"));
    // One message for the duplicate display name; the first value stays.
    EXPECT_EQ(context.messages,
              QStringList{QStringLiteral("Duplicates not allowed for property File.ClientInfo.Household in RES")});
    // Importing the same file again does not repeat the message.
    engine.SetupFileData(&file);
    EXPECT_EQ(context.messages.size(), 1);

    // Area variables: the visible properties, an unset width read as 0.
    const TVariables* areaVariables = engine.AreaVariables(area.ID());
    ASSERT_NE(areaVariables, nullptr);
    // The names are sorted so that the comparison does not depend on the order in which the
    // container returns its keys.
    QStringList names = areaVariables->keys();
    names.sort();
    EXPECT_EQ(names,
              (QStringList{"Area.AreaCount", "Area.AreaType", "Area.Default_Operating_Schedule", "Area.Depth",
                           "Area.Description", "Area.ExistingWatts", "Area.Height", "Area.Location", "Area.Name",
                           "Area.SquareFeet", "Area.Width"}));
    EXPECT_EQ(Describe(areaVariables->value(QStringLiteral("Area.Width"))), QStringLiteral("double 0"));
    EXPECT_EQ(Describe(areaVariables->value(QStringLiteral("Area.Name"))), QStringLiteral("string Hall"));

    // Area and item variables reach the evaluation; a name in both file and
    // item variables is the file's.
    const auto expression = Op("?", Var("On"), Var("Area.Name"));
    // On comes from the item and Area.Name from the area, so the expression succeeds only if both
    // sets of variables are found.
    EXPECT_EQ(Describe(engine.CalculateExpression(expression.get(), &area, &item)), QStringLiteral("string Hall"));
    TModifiedProperties modified;
    Expressions zip;
    zip._expressions.push_back(Op("=", Var("File.ZIP")));
    zip._expressions.back()->resultStoragePropertyName = QStringLiteral("z");
    EXPECT_EQ(engine.CalculateExpressions(zip, &file, &area, &item, modified), QStringLiteral(R"({"z":"90210"})"));
    // The minimal variables stay after a later import of file data.
    engine.SetupFileData(&file);
    EXPECT_EQ(Describe(engine.FileData().value(QStringLiteral("File.BuildingType"))), QStringLiteral("string Office"));
    EXPECT_TRUE(engine.FileData().contains(QStringLiteral("File.ZIP")));

    // A second complete import starts afresh.
    EXPECT_NO_THROW(engine.SetupCompleteData(&file));
    EXPECT_NO_THROW(engine.SetupCompleteData(&file));
    // The complete import has prepared the item as well, and its variables are found by its ID.
    EXPECT_NE(engine.AreaItemVariables(item.ID()), nullptr);
    EXPECT_EQ(Describe(engine.CalculateExpression(expression.get(), &area, &item)), QStringLiteral("string Hall"));

    // A client info without a class identifier has the default mapping: no variables.
    client.SetClassIdentifier({});
    // A new engine is used so that no client variables from the earlier imports can be present.
    TExpressionEngine plain;
    plain.SetupFileData(&file);
    EXPECT_TRUE(plain.FileData().keys().filter(QStringLiteral("File.ClientInfo.")).isEmpty());
    // The missing client variables do not keep the building info from being imported.
    EXPECT_TRUE(plain.FileData().contains(QStringLiteral("File.BuildingInfo.Floors")));

    // On-the-spot variables leave nothing behind.
    EXPECT_EQ(Describe(plain.CalculateExpressionLocalData(expression.get(), &area, &item)),
              QStringLiteral("string Hall"));
    // The same expression fails again without local data: On is unknown, so the condition is not a
    // Boolean.
    EXPECT_EQ(Describe(plain.CalculateExpression(expression.get(), &area, &item)),
              QStringLiteral("error Invalid datatype in operator ?"));
}

TEST(ExpressionEngine, AChangedLiteralIsReadAgain)
{
    TExpressionEngine engine;
    auto ex = Op("+", Lit("2"), Lit("3"));
    EXPECT_EQ(Describe(engine.CalculateExpression(ex.get(), nullptr, nullptr)), QStringLiteral("double 5"));
    // 2 + 4.25 = 6.25; a number remembered from the old literal would give 5 again.
    ex->_operand2->_literal = QStringLiteral("4.25");
    EXPECT_EQ(Describe(engine.CalculateExpression(ex.get(), nullptr, nullptr)), QStringLiteral("double 6.25"));
    // The text becomes "x.25", which is no number. The operand object is still the same one, so
    // only its text shows the change.
    ex->_operand2->_literal[0] = QLatin1Char('x'); // changed in place
    EXPECT_EQ(Describe(engine.CalculateExpression(ex.get(), nullptr, nullptr)),
              QStringLiteral("error Invalid datatype in operator add"));
}

// A part freed and made again may come back at the same address: the
// document is still prepared again, and nothing of the freed part is read.
TEST(ExpressionEngine, AReplacedPartIsPreparedAgain)
{
    TExpressionEngine engine;
    auto ex = Op("+", Lit("1"), Sub(Op("*", Lit("2"), Lit("3"))));
    EXPECT_EQ(Describe(engine.CalculateExpression(ex.get(), nullptr, nullptr)), QStringLiteral("double 7"));
    // The old part is freed before the new one is made; a plain assignment would build the new one
    // first, and it could then not take over the old address. The result moves from 1 + 6 to 1 +
    // 12.
    ex->_operand2->_expression.reset();
    ex->_operand2->_expression = Op("*", Lit("4"), Lit("3"));
    EXPECT_EQ(Describe(engine.CalculateExpression(ex.get(), nullptr, nullptr)), QStringLiteral("double 13"));
    ex->_operand1.reset();
    ex->_operand1 = Lit("10");
    EXPECT_EQ(Describe(engine.CalculateExpression(ex.get(), nullptr, nullptr)), QStringLiteral("double 22"));
    // The third operand is gone again before the next evaluation, which must not reach for it: 10
    // + 12 stays 22.
    ex->_operand3 = Lit("5"); // an operand that was missing
    ex->_operand3.reset();
    EXPECT_EQ(Describe(engine.CalculateExpression(ex.get(), nullptr, nullptr)), QStringLiteral("double 22"));
}

// The engine keeps its own form of each expression and what each variable
// operand found: changed documents and changed variables are followed.
TEST_F(EngineFixture, EvaluationFollowsChangedDocumentsAndVariables)
{
    TIBF_AreaItem other;
    // Prepared item variables are kept by ID, so the second lamp needs an ID of its own to be told
    // apart from the first.
    SetId(&other, QUuid::createUuid());
    other.SetClassIdentifier(QStringLiteral("LAMP"));
    other.SetF(1, 7);
    other.SetArea(&area);
    area.AreaItems().Add(&other);
    const QString addError = QStringLiteral("error Invalid datatype in operator add");

    TExpressionEngine engine;
    engine.SetupCompleteData(&file);
    auto ex = Op("+", Var("Watts"), Lit("1"));
    // The complete import covers both lamps: 40 + 1 and 7 + 1. Without an item Watts is unknown,
    // and the addition reports an error.
    EXPECT_EQ(Describe(engine.CalculateExpression(ex.get(), &area, &item)), QStringLiteral("double 41"));
    EXPECT_EQ(Describe(engine.CalculateExpression(ex.get(), &area, &other)), QStringLiteral("double 8"));
    EXPECT_EQ(Describe(engine.CalculateExpression(ex.get(), &area, nullptr)), addError);

    // Prepared variables are a snapshot until prepared again.
    item.SetF(1, 50);
    EXPECT_EQ(Describe(engine.CalculateExpression(ex.get(), &area, &item)), QStringLiteral("double 41"));
    // Preparing for one item refreshes its values, 50 + 1 = 51, and drops those of the other lamp.
    engine.SetupSpecificAreaItemData(&file, &item);
    EXPECT_EQ(Describe(engine.CalculateExpression(ex.get(), &area, &item)), QStringLiteral("double 51"));
    EXPECT_EQ(Describe(engine.CalculateExpression(ex.get(), &area, &other)), addError);
    // On-the-spot variables replace the prepared ones.
    EXPECT_EQ(Describe(engine.CalculateExpressionLocalData(ex.get(), &area, &other)), QStringLiteral("double 8"));
    EXPECT_EQ(Describe(engine.CalculateExpression(ex.get(), &area, &item)), addError);
    // The local evaluation above displaced the prepared variables, so they are imported again. For
    // the rest of the test Watts is 50.
    engine.SetupCompleteData(&file);

    // Changes to the document, in place and by replacement.
    const auto evaluate = [&] { return Describe(engine.CalculateExpression(ex.get(), &area, &item)); };
    ex->_operator = QStringLiteral("*");
    EXPECT_EQ(evaluate(), QStringLiteral("double 50"));
    // The operator becomes "-" within the same string, so the result goes from 50 * 1 to 50 - 1.
    ex->_operator[0] = QLatin1Char('-');
    EXPECT_EQ(evaluate(), QStringLiteral("double 49"));
    // The name becomes "watts", which matches no variable.
    ex->_operand1->_variable[0] = QLatin1Char('w');
    EXPECT_EQ(evaluate(), QStringLiteral("error Invalid datatype in operator subtract"));
    ex->_operand1 = Var("Watts");
    // 50 - 10 / 4 = 47.5.
    ex->_operand2 = Sub(Op("/", Lit("10"), Lit("4")));
    EXPECT_EQ(evaluate(), QStringLiteral("double 47.5"));
    // Changes 10 to 20 one level down: 50 - 20 / 4 = 45. The engine has to notice changes inside
    // nested expressions too.
    ex->_operand2->_expression->_operand1->_literal[0] = QLatin1Char('2');
    EXPECT_EQ(evaluate(), QStringLiteral("double 45"));
    ex->_operand2->_expression = Op("+", Lit("1"), Lit("2"));
    EXPECT_EQ(evaluate(), QStringLiteral("double 47"));
    // The nested expression is still attached, but the type decides how an operand is read, so it
    // is no longer evaluated.
    ex->_operand2->_type = QStringLiteral("other");
    EXPECT_EQ(evaluate(), QStringLiteral("error Invalid datatype in operator subtract"));
    ex->_operand2->_type = QStringLiteral("expression");
    // The type is right again, but there is no expression to evaluate, which also ends as an error
    // in the subtraction.
    ex->_operand2->_expression.reset();
    EXPECT_EQ(evaluate(), QStringLiteral("error Invalid datatype in operator subtract"));

    // Many documents through one engine: each result is its own.
    std::vector<std::unique_ptr<Expression>> many;
    // Every document stays alive in the vector, so no two share an address. The last has i = 2099
    // and gives 50 + 2099 = 2149; the first is evaluated again after all the others and must still
    // give 50.
    for (int i = 0; i < 2100; ++i) {
        many.push_back(Op("+", Var("Watts"), Lit(QString::number(i))));
        ASSERT_EQ(Describe(engine.CalculateExpression(many.back().get(), &area, &item)),
                  QStringLiteral("double %1").arg(50 + i));
    }
    EXPECT_EQ(Describe(engine.CalculateExpression(many.front().get(), &area, &item)), QStringLiteral("double 50"));
    EXPECT_EQ(Describe(engine.CalculateExpression(many.back().get(), &area, &item)), QStringLiteral("double 2149"));
}

// One engine evaluating with local data again and again gives what a new
// engine gives each time (with the same file data): a changed value of the
// item or the area, another item or area, none, a class without mapping,
// prepared variables and new file data in between, and an item replaced by
// another at the same address.
TEST_F(EngineFixture, LocalDataFollowsEveryChangeBetweenEvaluations)
{
    TIBF_AreaItem other;
    other.SetClassIdentifier(QStringLiteral("LAMP"));
    other.SetF(1, 7);
    other.SetS100(1, QStringLiteral("Bulb"));
    TIBF_Area hall2;
    hall2.SetName(QStringLiteral("Hall 2"));
    hall2.SetAreaCount(4);
    // The three expressions draw on different sources: sum on item and area, label on the item
    // alone, and zip on a name found both in the file data and in the LAMP mapping.
    const auto sum = Op("+", Var("Watts"), Var("Area.AreaCount"));
    const auto label = Op("?", Var("On"), Var("Label"));
    const auto zip = Op("==", Var("File.ZIP"), Lit("90210"));

    TExpressionEngine kept;
    // Tells whether the kept engine has had file data imported, so that each new engine is given
    // the same.
    bool fileData = false;
    // Compares the long-lived engine with one made for this step, which cannot hold anything from
    // earlier steps. The kept engine is asked twice, so that a repeat with nothing changed is
    // covered as well.
    const auto expectAsNew = [&](TIBF_Area* a, TIBF_AreaItem* i, const char* step) {
        SCOPED_TRACE(step);
        TExpressionEngine fresh;
        if (fileData)
            fresh.SetupFileData(&file);
        for (const Expression* ex : {sum.get(), label.get(), zip.get()}) {
            const QString expected = Describe(fresh.CalculateExpressionLocalData(ex, a, i));
            EXPECT_EQ(Describe(kept.CalculateExpressionLocalData(ex, a, i)), expected);
            EXPECT_EQ(Describe(kept.CalculateExpressionLocalData(ex, a, i)), expected) << "again";
        }
    };
    expectAsNew(&area, &item, "first");
    item.SetF(1, 55);
    expectAsNew(&area, &item, "item value changed");
    item.SetS100(1, QStringLiteral("Long tube"));
    expectAsNew(&area, &item, "item text changed");
    expectAsNew(&area, &other, "another item");
    expectAsNew(&hall2, &other, "another area");
    expectAsNew(nullptr, &item, "no area");
    expectAsNew(&area, nullptr, "no item");
    area.SetAreaCount(5);
    expectAsNew(&area, &item, "area value changed");
    // The item object stays the same while its class changes, so variables built under the old
    // mapping must not be used; the step after next changes the class back.
    item.SetClassIdentifier(QStringLiteral("UNMAPPED"));
    expectAsNew(&area, &item, "no mapping");
    item.SetClassIdentifier(QStringLiteral("LAMP"));
    expectAsNew(&area, &item, "mapped again");

    kept.SetupSpecificAreaItemData(&file, &item);
    TExpressionEngine prepared;
    prepared.SetupSpecificAreaItemData(&file, &item);
    EXPECT_EQ(Describe(kept.CalculateExpression(sum.get(), &area, &item)),
              Describe(prepared.CalculateExpression(sum.get(), &area, &item)));
    // A fixed figure beside the comparison of two engines, which would also agree if both were
    // wrong: 55 watts plus an area count of 5.
    EXPECT_EQ(Describe(kept.CalculateExpression(sum.get(), &area, &item)), QStringLiteral("double 60"));
    expectAsNew(&area, &item, "after prepared variables");
    fileData = true;
    kept.SetupFileData(&file);
    expectAsNew(&area, &item, "with file data");
    client.SetZip(QStringLiteral("10001"));
    // File data is a snapshot as well, so the new zip reaches the kept engine only through this
    // import.
    kept.SetupFileData(&file);

    expectAsNew(&area, &item, "file data changed");

    auto replaced = std::make_unique<TIBF_AreaItem>();
    replaced->SetClassIdentifier(QStringLiteral("LAMP"));
    replaced->SetF(1, 1);
    expectAsNew(&area, replaced.get(), "an item");
    // Freed before the next item is made, so that the new one may land at the same address. The
    // watts differ, 1 and then 2, so with an area count of 5 the sum must go from 6 to 7.
    replaced.reset();
    replaced = std::make_unique<TIBF_AreaItem>();
    replaced->SetClassIdentifier(QStringLiteral("LAMP"));
    replaced->SetF(1, 2);
    expectAsNew(&area, replaced.get(), "an item made where the freed one was");
}

/*
 * Applies appearance rules to a small widget tree and checks whether the line ends up visible and
 * enabled. A rule is an attribute of a property, may name a method of the object, and acts on the
 * line found from the adapter item's editor. TCAGadget supplies the methods and Line the widgets.
 * A rule that can't be evaluated must raise an exception, either one naming method, class and
 * property or a conversion error.
 */
#include "shell/detailview/ConditionalAppearanceEngine.h"

#include "model/BOAttributes.h"
#include "model/BOBaseObject.h"
#include "platform/Exception.h"
#include "platform/rtti/ClassBuilder.h"
#include "shell/detailview/DetailViewBOEditorAdapter.h"

#include <QLineEdit>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using namespace qern::rtti;

// An object with two rule methods: one answers its flag, one raises.
class TCAGadget : public TBOBaseObject {
public:
    static const ClassInfo& StaticClassInfo()
    {
        // Built on the first call and shared by later ones. Resize is registered with a 1 in place
        // of a callable; a rule naming it must fail as not found, just like an unregistered name.
        static const ClassInfo& info
            = ClassBuilder<TCAGadget>(QStringLiteral("TCAGadget"), QStringLiteral("CATest"),
                                      &TBOBaseObject::StaticClassInfo())
                  .Method(QStringLiteral("IsBig"), [](const TCAGadget& g) { return g.big; })
                  .Method(QStringLiteral("Explode"), [](const TCAGadget&) -> bool { throw std::runtime_error("boom"); })
                  .Method(QStringLiteral("Resize"), 1)
                  .Finish();
        return info;
    }
    const ClassInfo& ClassType() const override { return StaticClassInfo(); }
    bool big = false;
};

// A group holding one line: a caption, the validation marker (when asked
// for) and the editor in a container of its own.
struct Line {
    // Owns the widgets below through Qt's parent links. It must stay the first member, since the
    // initializers after it use it as parent, directly or through line and container.
    QWidget group;
    QWidget* line = new QWidget(&group);
    QWidget* container = new QWidget(line);
    QLineEdit* editor = new QLineEdit(container);
    TDetailViewBOEditorAdapterItem item;

    explicit Line(bool withMarker)
    {
        // The object name is what identifies a line: without a widget of this name the rules find
        // nothing to change.
        if (withMarker)
            (new QWidget(line))->setObjectName(QLatin1String(kValidationMarkerName));
        item.editor = editor;
    }
};

PropertyInfo PropertyWith(std::vector<std::shared_ptr<RuleAppearanceAttribute>> rules)
{
    PropertyInfo property;
    // This name appears in the expected error texts.
    property.name = QStringLiteral("Watts");
    for (auto& rule : rules)
        property.attributes.push_back(rule);
    return property;
}

std::shared_ptr<RuleAppearanceAttribute> Rule(bool inverted, TRuleAppearanceType type, const char* newValue,
                                              const char* method = "")
{
    // With an empty method name the new value decides by itself, without a call.
    return std::make_shared<RuleAppearanceAttribute>(inverted, type, QString::fromUtf8(newValue),
                                                     QString::fromUtf8(method));
}

} // namespace

TEST(ConditionalAppearance, RulesSetTheLinesState)
{
    struct Case {
        const char* name;
        std::shared_ptr<RuleAppearanceAttribute> rule;
        bool big;
        bool marker;
        bool visible, enabled;
    };
    // Without a method the new value is the state, and inverted turns it round, so False shows the
    // line. With a method, its answer is held against the new value: IsBig answering false against
    // True disables, true against True enables. The text 0 reads as False.
    const Case cases[] = {
        {"no method, Visible, False hides", Rule(false, TRuleAppearanceType::Visible, "False"), false, true, false,
         true},
        {"inverted shows", Rule(true, TRuleAppearanceType::Visible, "False"), false, true, true, true},
        {"method False, True, Enabled disables", Rule(false, TRuleAppearanceType::Enabled, "True", "IsBig"), false,
         true, true, false},
        {"method True, True, Enabled enables", Rule(false, TRuleAppearanceType::Enabled, "True", "IsBig"), true, true,
         true, true},
        {"number text", Rule(false, TRuleAppearanceType::Visible, "0"), false, true, false, true},
        {"line without marker: nothing changes", Rule(false, TRuleAppearanceType::Visible, "False"), false, false, true,
         true},
    };
    for (const Case& c : cases) {
        Line line(c.marker);
        // Qt reports a child as visible only while its parents are shown, so without this the
        // cases expecting a visible line would fail.
        line.group.show();
        TCAGadget gadget;
        gadget.big = c.big;
        TConditionalAppearance appearance;
        appearance.ApplyAppearanceRules(&gadget, PropertyWith({c.rule}), &line.item);
        EXPECT_EQ(line.line->isVisible(), c.visible) << c.name;
        EXPECT_EQ(line.line->isEnabled(), c.enabled) << c.name;
        EXPECT_EQ(line.editor->isVisible(), c.visible) << c.name; // the whole line goes
    }
}

TEST(ConditionalAppearance, MissingOrFailingMethodsAndBadValuesRaise)
{
    struct Case {
        std::shared_ptr<RuleAppearanceAttribute> rule;
        const char* message; // null: a conversion error
    };
    // Explode throws std::runtime_error, which neither handler below takes, so the engine has to
    // turn it into its own exception.
    const Case cases[] = {
        {Rule(false, TRuleAppearanceType::Visible, "True", "IsHuge"),
         "RuleAppearanceAttribute: method \"IsHuge\" not found in class TCAGadget for property Watts"},
        {Rule(false, TRuleAppearanceType::Visible, "True", "Resize"),
         "RuleAppearanceAttribute: method \"Resize\" not found in class TCAGadget for property Watts"},
        {Rule(false, TRuleAppearanceType::Visible, "True", "Explode"),
         "RuleAppearanceAttribute: method \"Explode\" call failed in class TCAGadget for property Watts"},
        {Rule(false, TRuleAppearanceType::Visible, "maybe"), nullptr},
    };
    for (const Case& c : cases) {
        Line line(true);
        TCAGadget gadget;
        TConditionalAppearance appearance;
        try {
            appearance.ApplyAppearanceRules(&gadget, PropertyWith({c.rule}), &line.item);
            ADD_FAILURE() << "no exception for " << c.rule->analysisFunctionName.toStdString();
        } catch (const qern::EConvertError&) {
            // A conversion error is recognised by its type; its text isn't compared.
            EXPECT_EQ(c.message, nullptr);
        } catch (const qern::Exception& e) {
            ASSERT_NE(c.message, nullptr);
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.message));
        }
    }
}

TEST(ConditionalAppearance, RulesApplyInDeclarationOrder)
{
    Line line(true);
    line.group.show();
    TCAGadget gadget;
    TConditionalAppearance appearance;
    // The first rule hides the line and the second shows it again; in the reverse order it would
    // end up hidden.
    appearance.ApplyAppearanceRules(&gadget,
                                    PropertyWith({Rule(false, TRuleAppearanceType::Visible, "False"),
                                                  Rule(false, TRuleAppearanceType::Visible, "True")}),
                                    &line.item);
    EXPECT_TRUE(line.line->isVisible());
    // No rules, no change; an item without editor has no line.
    appearance.ApplyAppearanceRules(&gadget, PropertyWith({}), &line.item);
    TDetailViewBOEditorAdapterItem bare;
    EXPECT_EQ(TAppearance::GetLineLayout(&bare), nullptr);
    // The editor's direct parent is the container; the line is the widget above that, which holds
    // the marker.
    EXPECT_EQ(TAppearance::GetLineLayout(&line.item), line.line);
}

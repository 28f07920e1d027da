#include "platform/rtti/SparseValues.h"

#include <gtest/gtest.h>

using namespace qern::rtti;

TEST(SparseValues, StoresOnlyValuesAndKeepsTheirKinds)
{
    SparseValues store;
    EXPECT_TRUE(store.Get(3).IsNull());
    store.Set(7, Value(2.5));
    store.Set(1, Value(QStringLiteral("text")));
    store.Set(4, Value(qint64(-9)));
    store.Set(2, Value(false));
    const QUuid guid = QUuid::createUuid();
    store.Set(9, Value(guid));
    store.Set(5, Value()); // null: nothing stored
    EXPECT_EQ(store.Count(), 5);
    EXPECT_TRUE(store.Get(7) == Value(2.5));
    EXPECT_TRUE(store.Get(1) == Value(QStringLiteral("text")));
    EXPECT_TRUE(store.Get(4) == Value(qint64(-9)));
    EXPECT_TRUE(store.Get(2) == Value(false)); // false is a value
    EXPECT_TRUE(store.Get(9) == Value(guid));
    EXPECT_FALSE(store.Has(5));

    store.Set(1, Value(QStringLiteral("other"))); // replace a text by a text
    store.Set(7, Value(QStringLiteral("now text"))); // and a number by a text
    EXPECT_TRUE(store.Get(1) == Value(QStringLiteral("other")));
    EXPECT_TRUE(store.Get(7) == Value(QStringLiteral("now text")));
    store.Set(4, Value());
    EXPECT_FALSE(store.Has(4));
    EXPECT_EQ(store.Count(), 4);
}

TEST(SparseValues, ManyEntriesInAnyOrderAndCopies)
{
    SparseValues store;
    for (int i = 201; i >= 0; --i)
        store.Set(std::uint16_t(i), i % 2 ? Value(QString::number(i)) : Value(double(i)));
    EXPECT_EQ(store.Count(), 202);
    for (int i = 0; i < 202; ++i)
        EXPECT_EQ(store.Get(std::uint16_t(i)).ToString(), QString::number(i));

    SparseValues copy(store);
    store.Set(1, Value(QStringLiteral("changed")));
    EXPECT_EQ(copy.Get(1).ToString(), QStringLiteral("1"));
    SparseValues moved(std::move(copy));
    EXPECT_EQ(moved.Count(), 202);
    EXPECT_EQ(copy.Count(), 0); // NOLINT(bugprone-use-after-move): a moved-from store is empty
    moved = store;
    EXPECT_EQ(moved.Get(1).ToString(), QStringLiteral("changed"));
    for (int i = 0; i < 202; ++i)
        moved.Set(std::uint16_t(i), Value());
    EXPECT_EQ(moved.Count(), 0);
    store.Clear();
    EXPECT_EQ(store.Count(), 0);
    EXPECT_TRUE(store.Get(1).IsNull());
}

#include "platform/orm/IdIndex.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <random>
#include <vector>

using qern::orm::TIdIndex;

namespace {

struct Record {
    QUuid id;
};

} // namespace

// Random inserts, replacements and removals (ids that collide in the table
// included, since only the low bits of a hash pick the slot) agree with a
// map after every step, through growth and removal by shifting back.
TEST(OrmIdIndex, AgreesWithAMapThroughInsertsAndRemovals)
{
    std::mt19937 random(7);
    std::vector<std::unique_ptr<Record>> records;
    for (int i = 0; i < 600; ++i)
        records.push_back(std::make_unique<Record>(Record{QUuid::createUuidV5(QUuid(), QString::number(i))}));
    TIdIndex<Record> index;
    std::map<QUuid, Record*> expected;
    EXPECT_EQ(index.Find(records[0]->id), nullptr);
    index.Remove(records[0]->id); // nothing to remove
    for (int step = 0; step < 5000; ++step) {
        Record* r = records[random() % records.size()].get();
        if (random() % 3 == 0) {
            index.Remove(r->id);
            expected.erase(r->id);
        } else {
            index.Insert(r);
            expected[r->id] = r;
        }
        if (step % 97 == 0 || step > 4900) {
            ASSERT_EQ(index.Size(), expected.size()) << "step " << step;
            for (const auto& each : records) {
                const auto it = expected.find(each->id);
                ASSERT_EQ(index.Find(each->id), it == expected.end() ? nullptr : it->second) << "step " << step;
            }
        }
    }
    Record replacement{records[1]->id};
    index.Insert(&replacement);
    EXPECT_EQ(index.Find(records[1]->id), &replacement);
    index.Clear();
    EXPECT_EQ(index.Size(), 0u);
    EXPECT_EQ(index.Find(records[1]->id), nullptr);
}

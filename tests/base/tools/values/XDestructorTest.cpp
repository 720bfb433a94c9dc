/*
 * Checks that XDestructor deletes what it holds exactly once. Its second constructor argument
 * chooses scalar or array delete. The tests also check that setNull, plain destruction, copies and
 * a null pointer free nothing extra. Counted keeps a live-object count in one static counter that
 * every test reads, so each test must end with the count back at zero or release by hand what it
 * made.
 */
#include "qel/XDestructor.h"

#include <gtest/gtest.h>

namespace {

struct Counted
{
    // Shared by all tests in this file, so a Counted left alive by one test shifts the counts
    // every later test expects.
    static int alive;
    Counted() { ++alive; }
    ~Counted() { --alive; }
};
int Counted::alive = 0;

// Under AddressSanitizer a second free or a wrong delete form would abort the
// test; the counter shows that each object goes exactly once.
TEST(XDestructor, KillFreesOnce)
{
    qel::XDestructor one(new Counted, false);
    EXPECT_EQ(Counted::alive, 1);
    one.kill();
    EXPECT_EQ(Counted::alive, 0);
    EXPECT_TRUE(one.isNull());
    one.kill(); // nothing held: nothing happens
    EXPECT_EQ(Counted::alive, 0);

    // true selects array deletion, so all three destructors run and the count drops from 3 to 0.
    qel::XDestructor array(new Counted[3], true);
    EXPECT_EQ(Counted::alive, 3);
    array.kill();
    EXPECT_EQ(Counted::alive, 0);
}

TEST(XDestructor, SetNullAndDestructionDoNotFree)
{
    Counted *raw = new Counted;
    {
        qel::XDestructor d(raw, false);
        d.setNull();
        d.kill();
    }
    {
        qel::XDestructor d(raw, false);
    }
    // Neither setNull followed by kill nor the end of the second scope freed raw, so the object is
    // still alive and is deleted here by hand.
    EXPECT_EQ(Counted::alive, 1);
    delete raw;
}

TEST(XDestructor, CopiesShareOneOwner)
{
    qel::XDestructor first(new Counted, false);
    // The copy refers to the same object. first is nulled so that only copy frees it, once.
    qel::XDestructor copy = first;
    EXPECT_EQ(copy.get(), first.get());
    first.setNull();
    copy.kill();
    EXPECT_EQ(Counted::alive, 0);

    qel::XDestructor assigned;
    assigned = qel::XDestructor(new QString("text"), false);
    assigned.kill();
}

TEST(XDestructor, NullAndTracing)
{
    qel::XDestructor empty(static_cast<Counted *>(nullptr), false);
    empty.kill();
    qel::XDestructor::flagDebug = true;
    qel::XDestructor traced(new Counted[2], true);
    traced.kill();
    traced.kill();
    qel::XDestructor::flagDebug = false;
    EXPECT_EQ(Counted::alive, 0);
    EXPECT_EQ(qel::XDestructorTypeName<Counted>::name(), "Counted");
}

} // namespace

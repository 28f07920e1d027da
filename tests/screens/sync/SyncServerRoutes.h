#pragma once

// The fake server's routes every regular synchronization passes: the user,
// empty definitions and programs, a one-file catalog, and activities and
// photo uploads taken.

#include "FakeServer.h"
#include "ZipFixture.h"

inline void ServeAccountAndLibrary(FakeServer& server)
{
    server.Route("GET", "Users/User", FakeReply::Json(R"({"userName":"pat","id":"U1","fullName":"Pat Doe"})"));
    server.Route("POST", "Users/User", FakeReply::Json("{}"));
    server.Route("GET", "ValueListTypes", FakeReply::Json("[]"));
    server.Route("GET", "AreaItemTypes/MappingGroups", FakeReply::Json("[]"));
    server.Route("GET", "Programs/AssignedPrograms", FakeReply::Json("[]"));
    server.Route("GET", "AreaItems/AreaItemsForUserAsZIP", FakeReply::Json(MakeZip({{"A.csv", "a"}})));
    server.Route("PUT", "FileActivities/Activity", FakeReply::Json("{}"));
    server.Route("PUT", "Photos/Photo", FakeReply::Json("{}"));
}

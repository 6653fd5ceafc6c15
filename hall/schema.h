// The hall's tables, made and changed by numbered migrations that every start applies in
// order, each once, the same on SQLite and on PostgreSQL; schema_migrations says which have
// been. A database of a later schema than this program knows is refused rather than written
// to by statements that do not know it.
#pragma once

#include "hall/database.h"

#include <string>

// The schema this program reads and writes.
int schema_version();

// Applies the migrations the database has not had yet, in one transaction, holding a lock that
// a second hall starting at the same moment waits for. Gives the version the database had
// before. Throws DatabaseError, or std::runtime_error for a schema newer than this program's.
int migrate(Database& database);

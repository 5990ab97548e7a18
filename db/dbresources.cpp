// Anchor translation unit of the schema resource library.
namespace talmero_db { int anchor = 0; }

// File names and paths: the self-growing list of search directories, name
// resolution through the application package and that list, opening files
// for reading and writing (writes always land in the writable directory),
// and the path string helpers used all over the engine. Results are owned by
// the function that produced them and stay valid until its next call.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace util {

const char* getDirSeparator();
char getCharDirSeparator();
// Pieces between separators; a trailing separator gives no empty last piece.
void split(std::vector<std::string>& out, const char* text, char separator);

const char* getBaseName(const char* path);
const char* getPathFromFullPathName(const char* path);
// "decompressModel.tmp", in the writable directory.
const char* getDecompressModelFileName();

void addPath(const char* fileName);
void setOnAddPathScript(void (*callback)(const char*));
void getAllPaths(std::vector<std::string>& out);

const char* getFullPath(const char* fileName, bool* found);
const char* existFile(const char* fileName);

// Writing modes open inside the writable directory; with no directory set
// by the host, or a name climbing out of it, they are refused with a logged error.
FILE* fopenApp(const char* path, const char* mode);
FILE* openFile(const char* fileName, const char* mode);
int removeAppFile(const char* path);
// Removes a file the engine wrote (a name inside the writable directory);
// false when there is none or no directory is set.
bool removeWritableFile(const char* fileName);
bool getSizeFile(FILE* file, unsigned long* size);
bool saveToFileBinary(const char* fileName, const void* header, unsigned long sizeHeader, const void* data,
                      unsigned long sizeData, FILE** keepOpen);
bool addToFileBinary(const char* fileName, const void* data, unsigned long size, FILE** file);

}  // namespace util

const char* getNameOnly(const char* path);
const char* ___getDecompressModelFileName();

// The few Foundation declarations gpu/MetalBackEnd.mm uses, with the signatures of Apple's
// documentation, so that clang can check its Objective-C++ (ARC bridging, selectors, argument types)
// off Apple platforms. Not a Foundation: nothing here is ever linked.
#pragma once

typedef signed char BOOL;
#define nil nullptr
#define YES __objc_yes
#define NO __objc_no
typedef long NSInteger;
typedef unsigned long NSUInteger;

#define NS_ENUM(type, name) \
    enum name : type name;  \
    enum name : type
#define NS_OPTIONS(type, name) \
    enum name : type name;     \
    enum name : type

// The SDK's availability macros, as a macOS 15 SDK defines them.
#define __MAC_15_0 150000
#define __MAC_OS_X_VERSION_MAX_ALLOWED 150000

#pragma clang assume_nonnull begin

@protocol NSObject
@end

__attribute__((objc_root_class))
@interface NSObject<NSObject>
+ (instancetype)new;
+ (instancetype)alloc;
- (instancetype)init;
@end

@interface NSString : NSObject
+ (nullable instancetype)stringWithUTF8String:(const char* _Nonnull)nullTerminatedCString;
@property(nullable, readonly) const char* UTF8String __attribute__((objc_returns_inner_pointer));
@end

@interface NSError : NSObject
@property(readonly, copy, nonnull) NSString* localizedDescription;
@end

#pragma clang assume_nonnull end

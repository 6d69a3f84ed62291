// Fill geometry: the small measures and moves the node fillers share: an
// item's end axes in the world, turning and moving an item by its
// transform, a node's connections as outward directions, and whether an
// item end meets a connection.
#ifndef VOK_DESIGN_FILLGEOMETRY_H
#define VOK_DESIGN_FILLGEOMETRY_H

#include <cstdint>

#include "core/DynArray.h"
#include "geometry/kernel/Point3D.h"

class ItemStruct;
class LineNode;
class LineSection;
class Matrix3D;

// Positions of ends meeting lines are held to this (the setup's box test).
constexpr double FillPositionTolerance = 0.01;
// Directions are parallel within this of a dot product of 1.
constexpr double FillDirectionTolerance = 0.001;

// The outward unit axis of the end in the world; zero for a missing end.
Point3D ItemEndFacing(const ItemStruct* item, int32_t end);
// Turns the item by the rotation (its origin ignored) about the point.
void TurnItem(ItemStruct* item, const Matrix3D& rotation, const Point3D& about);
void MoveItem(ItemStruct* item, const Point3D& offset);
// The rotation that turns from into to, keeping the axis for reversed vectors.
Matrix3D RotationFromTo(const Point3D& from, const Point3D& to, const Point3D& fallbackAxis);
// Rebuilds the item's model after its dims changed; false without one.
bool RebuildItem(ItemStruct* item);
// A unit vector across d, preferring the horizontal.
Point3D AcrossOf(const Point3D& d);

// Connections of a node: 0 its first inlet, k its outlet k - 1; the
// outward direction from the node along that line.
int32_t NodeConnectionCount(const LineNode* node);
LineSection* NodeConnectionLine(const LineNode* node, int32_t connection);
Point3D NodeConnectionDirection(const LineNode* node, int32_t connection);

// The line's size as the fill reads it: width and depth (rectangular and
// flat oval) or the diameter (round), and its shape code.
void LineFillSize(const LineSection* line, double& width, double& depth, double& diameter,
                  int32_t& shape);
// Sizes the item's end to the line; false when the item refuses.
bool SizeEndToLine(ItemStruct* item, int32_t end, const LineSection* line);
// The end faces outward along the connection and its point lies on the
// connection's axis through the node.
bool EndMeetsConnection(const ItemStruct* item, int32_t end, const LineNode* node,
                        int32_t connection);



// Turns a two-ended item so its finish end faces along dir and its start
// end back against it, with its model's third axis as near up as the turn
// allows, then moves the start end's point onto start.
void PlaceAlong(ItemStruct* item, int32_t startEnd, int32_t finishEnd, const Point3D& start,
                const Point3D& dir, const Point3D& up);
// Turns the item so the end faces along facing, then moves the end's point
// onto point.
void PlaceEndAt(ItemStruct* item, int32_t end, const Point3D& point, const Point3D& facing,
                const Point3D& up);

// Turns the item about the end's point so that the end faces against the
// direction (its outward axis along -direction) with its width along the
// width axis; false for a missing end or a zero direction.
bool AlignItemEnd(ItemStruct* item, int32_t end, const Point3D& direction, const Point3D& widthAxis);
// Turns the item by the angle in degrees about the end's outward axis
// through the end's point.
void TurnItemAboutEnd(ItemStruct* item, int32_t end, double degrees);
// The item's candidate insertion points in the world: the point of every
// end, then its centre (the middle of its main ends when they face along
// one line, else where their axes meet).
int32_t ItemInsertionPoints(const ItemStruct* item, DynArray<Point3D>& points);

#endif

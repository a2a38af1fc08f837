// A short managed caller: registers the callbacks, then walks through a typical request:
// a shape, a data type and a region; an image allocated, written and read by region; the image
// encoded into a file; every handle freed.
using System;
using System.IO;
using System.Runtime.InteropServices;

static class Example {
  const string Lib = "TamrelNetWrapper";
  delegate void ExceptionDelegate(string message);
  delegate void ArgumentDelegate(string message, string paramName);
  delegate string StringDelegate(string text);

  [DllImport(Lib)] static extern void SWIGRegisterExceptionCallbacks_Tamrel(ExceptionDelegate a0,
      ExceptionDelegate a1, ExceptionDelegate a2, ExceptionDelegate a3, ExceptionDelegate a4, ExceptionDelegate a5,
      ExceptionDelegate a6, ExceptionDelegate a7, ExceptionDelegate a8, ExceptionDelegate a9, ExceptionDelegate a10);
  [DllImport(Lib)] static extern void SWIGRegisterExceptionArgumentCallbacks_Tamrel(ArgumentDelegate a0,
      ArgumentDelegate a1, ArgumentDelegate a2);
  [DllImport(Lib)] static extern void SWIGRegisterStringCallback_Tamrel(StringDelegate callback);

  [DllImport(Lib)] static extern string CSharp_Tamrel_Versioning_VersionString();
  [DllImport(Lib)] static extern uint CSharp_Tamrel_Versioning_CheckCompatibility__SWIG_1();
  [DllImport(Lib)] static extern IntPtr CSharp_Tamrel_new_VectorXu64__SWIG_1(uint count);
  [DllImport(Lib)] static extern void CSharp_Tamrel_VectorXu64_SetAt(IntPtr self, uint index, ulong value);
  [DllImport(Lib)] static extern void CSharp_Tamrel_delete_VectorXu64(IntPtr self);
  [DllImport(Lib)] static extern IntPtr CSharp_Tamrel_new_DataType__SWIG_4(int primitive, uint bitDepth, uint count);
  [DllImport(Lib)] static extern uint CSharp_Tamrel_DataType_ByteCount(IntPtr self);
  [DllImport(Lib)] static extern void CSharp_Tamrel_delete_DataType(IntPtr self);
  [DllImport(Lib)] static extern IntPtr CSharp_Tamrel_new_RegionXu64__SWIG_3(IntPtr origin, IntPtr size);
  [DllImport(Lib)] static extern void CSharp_Tamrel_delete_RegionXu64(IntPtr self);
  [DllImport(Lib)] static extern IntPtr CSharp_Tamrel_ImageViewFactory_Allocate__SWIG_1(IntPtr shape, IntPtr type);
  [DllImport(Lib)] static extern void CSharp_Tamrel_ImageView_WriteRegion(IntPtr self, IntPtr region, byte[] source);
  [DllImport(Lib)] static extern void CSharp_Tamrel_ImageView_ReadRegion(IntPtr self, IntPtr region, byte[] target);
  [DllImport(Lib)] static extern void CSharp_Tamrel_delete_ImageView(IntPtr self);
  [DllImport(Lib)] static extern IntPtr CSharp_Tamrel_StreamAccessFactory_OpenFileWrite(string path);
  [DllImport(Lib)] static extern void CSharp_Tamrel_delete_StreamAccess(IntPtr self);
  [DllImport(Lib)] static extern void CSharp_Tamrel_Serialization_EncodeImageView(IntPtr image, IntPtr stream);

  // Kept alive for the process: the binding holds their function pointers.
  static ExceptionDelegate onError = m => Console.WriteLine("  error reported: " + m);
  static ArgumentDelegate onArgument = (m, p) => Console.WriteLine("  argument error reported: " + m);
  static StringDelegate onString = s => s;

  static IntPtr Shape(params ulong[] extents) {
    IntPtr v = CSharp_Tamrel_new_VectorXu64__SWIG_1((uint)extents.Length);
    for (int i = 0; i < extents.Length; i++) CSharp_Tamrel_VectorXu64_SetAt(v, (uint)i, extents[i]);
    return v;
  }

  static int Main() {
    SWIGRegisterExceptionCallbacks_Tamrel(onError, onError, onError, onError, onError, onError, onError,
                                          onError, onError, onError, onError);
    SWIGRegisterExceptionArgumentCallbacks_Tamrel(onArgument, onArgument, onArgument);
    SWIGRegisterStringCallback_Tamrel(onString);

    Console.WriteLine("library version " + CSharp_Tamrel_Versioning_VersionString() +
                      ", compatible with the binding: " + (CSharp_Tamrel_Versioning_CheckCompatibility__SWIG_1() != 0));

    // A 4 x 3 image of unsigned 8-bit pixels (primitive type 1: unsigned integer).
    IntPtr shape = Shape(4, 3);
    IntPtr type = CSharp_Tamrel_new_DataType__SWIG_4(1, 8, 1);
    IntPtr image = CSharp_Tamrel_ImageViewFactory_Allocate__SWIG_1(shape, type);
    Console.WriteLine("allocated a 4 x 3 image of " + CSharp_Tamrel_DataType_ByteCount(type) + "-byte pixels");

    // The 2 x 2 block at (1, 1), written and read back.
    IntPtr origin = Shape(1, 1), size = Shape(2, 2);
    IntPtr region = CSharp_Tamrel_new_RegionXu64__SWIG_3(origin, size);
    CSharp_Tamrel_ImageView_WriteRegion(image, region, new byte[] { 10, 20, 30, 40 });
    var back = new byte[4];
    CSharp_Tamrel_ImageView_ReadRegion(image, region, back);
    Console.WriteLine("region read back: " + string.Join(", ", back));

    // The image encoded into a file.
    string path = Path.Combine(Path.GetTempPath(), "tamrel-example-" + Guid.NewGuid() + ".bin");
    IntPtr stream = CSharp_Tamrel_StreamAccessFactory_OpenFileWrite(path);
    CSharp_Tamrel_Serialization_EncodeImageView(image, stream);
    CSharp_Tamrel_delete_StreamAccess(stream);
    Console.WriteLine("encoded the image into " + new FileInfo(path).Length + " bytes");
    File.Delete(path);

    Console.WriteLine("reading outside the image:");
    IntPtr corner = Shape(3, 3);
    IntPtr outside = CSharp_Tamrel_new_RegionXu64__SWIG_3(corner, size);
    CSharp_Tamrel_ImageView_ReadRegion(image, outside, back);

    CSharp_Tamrel_delete_RegionXu64(outside);
    CSharp_Tamrel_delete_VectorXu64(corner);
    CSharp_Tamrel_delete_RegionXu64(region);
    CSharp_Tamrel_delete_VectorXu64(origin);
    CSharp_Tamrel_delete_VectorXu64(size);
    CSharp_Tamrel_delete_ImageView(image);
    CSharp_Tamrel_delete_DataType(type);
    CSharp_Tamrel_delete_VectorXu64(shape);
    return 0;
  }
}

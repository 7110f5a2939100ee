<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>Help</name>
    <message>
        <source>The user manual was not found. It is looked for here:
%1</source>
        <translation>The user manual was not found. It is looked for here:
%1</translation>
    </message>
    <message>
        <source>The user manual could not be opened: %1
Open it in a web browser.</source>
        <translation>The user manual could not be opened: %1
Open it in a web browser.</translation>
    </message>
</context>
<context>
    <name>tw::app::ItemCommands</name>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source> cannot be renamed: an item with this name already exists. Please choose another name.</source>
        <translation> cannot be renamed: an item with this name already exists. Please choose another name.</translation>
    </message>
</context>
<context>
    <name>tw::app::Language</name>
    <message>
        <source>%1 as a volume</source>
        <translation>%1 as a volume</translation>
    </message>
    <message>
        <source>memory</source>
        <translation>memory</translation>
    </message>
    <message>
        <source>start sector %1, %2</source>
        <translation>start sector %1, %2</translation>
    </message>
    <message>
        <source>lost drive at sector %1 of %2</source>
        <translation>lost drive at sector %1 of %2</translation>
    </message>
    <message>
        <source>partition %1 of %2</source>
        <translation>partition %1 of %2</translation>
    </message>
    <message>
        <source>%1 on %2</source>
        <translation>%1 on %2</translation>
    </message>
</context>
<context>
    <name>tw::app::TAboutDialog</name>
    <message>
        <source>About</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Version: 1.8 Beta 3</source>
        <translation>Version: 1.8 Beta 3</translation>
    </message>
    <message>
        <source>Please report bugs!</source>
        <translation>Please report bugs!</translation>
    </message>
    <message>
        <source>Undelete and data recovery tool</source>
        <translation>Undelete and data recovery tool</translation>
    </message>
    <message>
        <source>For updates visit:</source>
        <translation>For updates visit:</translation>
    </message>
    <message>
        <source>Thanks to the people who tested Tarnwell!</source>
        <translation>Thanks to the people who tested Tarnwell!</translation>
    </message>
    <message>
        <source>Copy link</source>
        <translation>Copy link</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>tw::app::TBrowser</name>
    <message>
        <source> - incomplete: sector %1 of %2 could not be read</source>
        <translation> - incomplete: sector %1 of %2 could not be read</translation>
    </message>
    <message>
        <source> - may be incomplete: its entries could not be followed to their end</source>
        <translation> - may be incomplete: its entries could not be followed to their end</translation>
    </message>
    <message>
        <source>verified: its type's structure checks out over the bytes that would be saved</source>
        <translation>verified: its type's structure checks out over the bytes that would be saved</translation>
    </message>
    <message>
        <source>likely: no check tells either way, and no cluster it is read from is taken by anything else</source>
        <translation>likely: no check tells either way, and no cluster it is read from is taken by anything else</translation>
    </message>
    <message>
        <source>partial: some clusters it is read from are taken by another file, or its bytes break its type's structure</source>
        <translation>partial: some clusters it is read from are taken by another file, or its bytes break its type's structure</translation>
    </message>
    <message>
        <source>overwritten: its first cluster is taken by a live file</source>
        <translation>overwritten: its first cluster is taken by a live file</translation>
    </message>
</context>
<context>
    <name>tw::app::TDialogSystemInfo</name>
    <message>
        <source>System Information</source>
        <translation>System Information</translation>
    </message>
    <message>
        <source>Parameter</source>
        <translation>Parameter</translation>
    </message>
    <message>
        <source>Value</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>File system</source>
        <translation>File system</translation>
    </message>
    <message>
        <source>Total size</source>
        <translation>Total size</translation>
    </message>
    <message>
        <source>Free space</source>
        <translation>Free space</translation>
    </message>
    <message>
        <source>Variable</source>
        <translation>Variable</translation>
    </message>
    <message>
        <source>Hardware</source>
        <translation>Hardware</translation>
    </message>
    <message>
        <source>Software</source>
        <translation>Software</translation>
    </message>
    <message>
        <source>Drives</source>
        <translation>Drives</translation>
    </message>
    <message>
        <source>Environment</source>
        <translation>Environment</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>tw::app::TDirSelectDialogWindow</name>
    <message>
        <source>选择目录</source>
        <translation>Choose a folder</translation>
    </message>
    <message>
        <source>目录</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>选择fat表</source>
        <translation>FAT to use</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>如果您恢复出来的文件有损坏，请联系我们，</source>
        <translation>If the files you recovered are damaged, contact us:</translation>
    </message>
    <message>
        <source> 网站 </source>
        <translation> web site </translation>
    </message>
    <message>
        <source>  在线客服 </source>
        <translation>  online support </translation>
    </message>
    <message>
        <source>  电话 </source>
        <translation>  phone </translation>
    </message>
    <message>
        <source>Write a report (report.csv, report.xml)</source>
        <translation>Write a report (report.csv, report.xml)</translation>
    </message>
    <message>
        <source>  (a new folder, made when you press OK)</source>
        <translation>  (a new folder, made when you press OK)</translation>
    </message>
    <message>
        <source>  (a file, not a folder)</source>
        <translation>  (a file, not a folder)</translation>
    </message>
    <message>
        <source>Cannot make the folder </source>
        <translation>Cannot make the folder </translation>
    </message>
    <message>
        <source>: it lies on the disk being recovered (</source>
        <translation>: it lies on the disk being recovered (</translation>
    </message>
    <message>
        <source>). Choose a folder on another disk.</source>
        <translation>). Choose a folder on another disk.</translation>
    </message>
    <message>
        <source> is a file, not a folder.</source>
        <translation> is a file, not a folder.</translation>
    </message>
    <message>
        <source>The folder </source>
        <translation>The folder </translation>
    </message>
    <message>
        <source> does not exist. Make it?</source>
        <translation> does not exist. Make it?</translation>
    </message>
</context>
<context>
    <name>tw::app::TDriveDlg</name>
    <message>
        <source>No disk could be read. Run Tarnwell with permission to read disks (for example as root or as a member of the "disk" group), or open an image file with "</source>
        <translation>No disk could be read. Run Tarnwell with permission to read disks (for example as root or as a member of the "disk" group), or open an image file with "</translation>
    </message>
    <message>
        <source>打开镜像文件...</source>
        <translation>Open image file...</translation>
    </message>
    <message>
        <source> Not readable: </source>
        <translation> Not readable: </translation>
    </message>
    <message>
        <source>选择磁盘</source>
        <translation>Choose a drive</translation>
    </message>
    <message>
        <source>逻辑磁盘</source>
        <translation>Logical drives</translation>
    </message>
    <message>
        <source>物理磁盘</source>
        <translation>Physical disks</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>预览</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>搜索逻辑分区</source>
        <translation>Search for lost drives</translation>
    </message>
    <message>
        <source>刷新列表</source>
        <translation>Refresh list</translation>
    </message>
    <message>
        <source>使用FAT:</source>
        <translation>Use FAT:</translation>
    </message>
    <message>
        <source>跳过坏扇区</source>
        <translation>Skip bad sectors</translation>
    </message>
    <message>
        <source>如果无法识别您的分区，请与我们联系：</source>
        <translation>If your partition is not recognised, contact us:</translation>
    </message>
    <message>
        <source> 网站 </source>
        <translation> web site </translation>
    </message>
    <message>
        <source>  在线客服 </source>
        <translation>  online support </translation>
    </message>
    <message>
        <source>  电话 </source>
        <translation>  phone </translation>
    </message>
    <message>
        <source>no</source>
        <translation>no</translation>
    </message>
    <message>
        <source>打开镜像文件</source>
        <translation>Open image file</translation>
    </message>
    <message>
        <source>Rescan for drives</source>
        <translation>Rescan for drives</translation>
    </message>
    <message>
        <source>This will  also clear all 'lost drives' that have been found from the list!<byte value="xd" />
Are you sure to proceed? </source>
        <translation>This will  also clear all 'lost drives' that have been found from the list!<byte value="xd" />
Are you sure to proceed? </translation>
    </message>
    <message>
        <source>Disk images (*.img *.ima *.vfd *.bin *.raw *.dd *.iso);;All files (*)</source>
        <translation>Disk images (*.img *.ima *.vfd *.bin *.raw *.dd *.iso);;All files (*)</translation>
    </message>
    <message>
        <source>Copy the disk to an image first…</source>
        <translation>Copy the disk to an image first…</translation>
    </message>
    <message>
        <source>Copy the chosen disk into an image file, with a map of what could not be read, before recovering from it: the copy is then chosen here, and a failing disk is read only once</source>
        <translation>Copy the chosen disk into an image file, with a map of what could not be read, before recovering from it: the copy is then chosen here, and a failing disk is read only once</translation>
    </message>
</context>
<context>
    <name>tw::app::TDriveInfoDialog</name>
    <message>
        <source>Drive Info</source>
        <translation>Drive Info</translation>
    </message>
    <message>
        <source>Drive:</source>
        <translation>Drive:</translation>
    </message>
    <message>
        <source>Physical cylinders:</source>
        <translation>Physical cylinders:</translation>
    </message>
    <message>
        <source>Physical heads:</source>
        <translation>Physical heads:</translation>
    </message>
    <message>
        <source>Physical sectors per track:</source>
        <translation>Physical sectors per track:</translation>
    </message>
    <message>
        <source>Physical sectors:</source>
        <translation>Physical sectors:</translation>
    </message>
    <message>
        <source>Bytes in a sector:</source>
        <translation>Bytes in a sector:</translation>
    </message>
</context>
<context>
    <name>tw::app::TFATSelectDialog</name>
    <message>
        <source>Select FAT</source>
        <translation>Select FAT</translation>
    </message>
    <message>
        <source>The data to be read is determined via corresponding clusters from:</source>
        <translation>The data to be read is determined via corresponding clusters from:</translation>
    </message>
    <message>
        <source>Note: Select 'no FAT' if data has been deleted or drive has been quick-formatted!</source>
        <translation>Note: Select 'no FAT' if data has been deleted or drive has been quick-formatted!</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>tw::app::TFindDialogWindow</name>
    <message>
        <source>  —  in </source>
        <translation>  —  in </translation>
    </message>
    <message>
        <source>搜索</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>可以使用类似*.txt这样搜索所有txt文件</source>
        <translation>Wildcards work: *.txt finds every .txt file</translation>
    </message>
    <message>
        <source>&amp;开始</source>
        <translation>&amp;Start</translation>
    </message>
    <message>
        <source>结束</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>名字</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Hint</translation>
    </message>
    <message>
        <source>扫描</source>
        <translation>Scanning</translation>
    </message>
    <message>
        <source>备注</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>发现</source>
        <translation>Found</translation>
    </message>
</context>
<context>
    <name>tw::app::TForm3</name>
    <message>
        <source>联系工程师</source>
        <translation>Contact an Engineer</translation>
    </message>
    <message>
        <source>*  您的称呼：</source>
        <translation>*  Your name:</translation>
    </message>
    <message>
        <source>*  您的电话号码：</source>
        <translation>*  Your phone number:</translation>
    </message>
    <message>
        <source>QQ号码(没有可以不填)：</source>
        <translation>QQ number (optional):</translation>
    </message>
    <message>
        <source>提交表单</source>
        <translation>Submit</translation>
    </message>
    <message>
        <source>联系客服QQ</source>
        <translation>QQ Support Chat</translation>
    </message>
    <message>
        <source>客服电话：</source>
        <translation>Support phone: </translation>
    </message>
    <message>
        <source>  客服QQ：</source>
        <translation>  Support QQ: </translation>
    </message>
    <message>
        <source>填写表单内容，工程师将在5分钟内与您联系：</source>
        <translation>Fill in the form; an engineer will contact you within 5 minutes:</translation>
    </message>
    <message>
        <source>要恢复的类型</source>
        <translation>Data to recover</translation>
    </message>
    <message>
        <source>存储介质</source>
        <translation>Storage medium</translation>
    </message>
    <message>
        <source>备注：（可以填写详细一点的情况，方便工程师了解情况）</source>
        <translation>Remarks (tell us what happened in some detail, so that the engineer understands your case):</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>即将为您接通人工服务，请如实填写资料，工程师将主动与您联系。</source>
        <translation>You will be put through to our support staff. Please fill in your details truthfully; an engineer will contact you.</translation>
    </message>
    <message>
        <source>称呼不能为空，谢谢</source>
        <translation>Please enter your name. Thank you.</translation>
    </message>
    <message>
        <source>联系电话不能为空，谢谢</source>
        <translation>Please enter your phone number. Thank you.</translation>
    </message>
    <message>
        <source>内容超长</source>
        <translation>The text is too long.</translation>
    </message>
    <message>
        <source>发送成功！</source>
        <translation>Sent successfully!</translation>
    </message>
    <message>
        <source>提交失败！请检查网络</source>
        <translation>Sending failed! Please check your network connection.</translation>
    </message>
    <message>
        <source>照片</source>
        <translation>Photos</translation>
    </message>
    <message>
        <source>视频</source>
        <translation>Videos</translation>
    </message>
    <message>
        <source>手机数据</source>
        <translation>Phone data</translation>
    </message>
    <message>
        <source>数据库</source>
        <translation>Databases</translation>
    </message>
    <message>
        <source>office文档</source>
        <translation>Office documents</translation>
    </message>
    <message>
        <source>文件解密</source>
        <translation>File decryption</translation>
    </message>
    <message>
        <source>U盘无法识别</source>
        <translation>USB drive not recognised</translation>
    </message>
    <message>
        <source>硬盘无法识别</source>
        <translation>Hard disk not recognised</translation>
    </message>
    <message>
        <source>其他</source>
        <translation>Other</translation>
    </message>
    <message>
        <source>硬盘，固态盘</source>
        <translation>Hard disk, SSD</translation>
    </message>
    <message>
        <source>手机</source>
        <translation>Mobile phone</translation>
    </message>
    <message>
        <source>U盘，存储卡</source>
        <translation>USB drive, memory card</translation>
    </message>
    <message>
        <source>服务器</source>
        <translation>Server</translation>
    </message>
    <message>
        <source>NAS，阵列柜</source>
        <translation>NAS, disk array</translation>
    </message>
</context>
<context>
    <name>tw::app::TItemPropertiesDialog</name>
    <message>
        <source>Item properties</source>
        <translation>Item properties</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Cluster:</source>
        <translation>Cluster:</translation>
    </message>
    <message>
        <source>Size:</source>
        <translation>Size:</translation>
    </message>
    <message>
        <source>Grade:</source>
        <translation>Grade:</translation>
    </message>
</context>
<context>
    <name>tw::app::TMainForm</name>
    <message>
        <source>An exception has occured while starting application:
</source>
        <translation>An exception has occured while starting application:
</translation>
    </message>
    <message>
        <source>&amp;Object</source>
        <translation>&amp;Object</translation>
    </message>
    <message>
        <source>&amp;Drive...</source>
        <translation>&amp;Drive...</translation>
    </message>
    <message>
        <source>Select a logical drive to access</source>
        <translation>Select a logical drive to access</translation>
    </message>
    <message>
        <source>&amp;Rename...</source>
        <translation>&amp;Rename...</translation>
    </message>
    <message>
        <source>&amp;Properties...</source>
        <translation>&amp;Properties...</translation>
    </message>
    <message>
        <source>Rename selected file or folder</source>
        <translation>Rename selected file or folder</translation>
    </message>
    <message>
        <source>Display items as large icons</source>
        <translation>Display items as large icons</translation>
    </message>
    <message>
        <source>Display items as small icons</source>
        <translation>Display items as small icons</translation>
    </message>
    <message>
        <source>Display items as list</source>
        <translation>Display items as list</translation>
    </message>
    <message>
        <source>Display items as detailed report</source>
        <translation>Display items as detailed report</translation>
    </message>
    <message>
        <source>List help topics</source>
        <translation>List help topics</translation>
    </message>
    <message>
        <source>Set properties of selected file or folder</source>
        <translation>Set properties of selected file or folder</translation>
    </message>
    <message>
        <source>&amp;View as...</source>
        <translation>&amp;View as...</translation>
    </message>
    <message>
        <source>&amp;hex dump...</source>
        <translation>&amp;hex dump...</translation>
    </message>
    <message>
        <source>View file as hex dump</source>
        <translation>View file as hex dump</translation>
    </message>
    <message>
        <source>&amp;text...</source>
        <translation>&amp;text...</translation>
    </message>
    <message>
        <source>View file as text</source>
        <translation>View file as text</translation>
    </message>
    <message>
        <source>&amp;Save to...</source>
        <translation>&amp;Save to...</translation>
    </message>
    <message>
        <source>Save selected files and folders</source>
        <translation>Save selected files and folders</translation>
    </message>
    <message>
        <source>&amp;Find...</source>
        <translation>&amp;Find...</translation>
    </message>
    <message>
        <source>Search for specific files and directories in the deleted, lost and root folders</source>
        <translation>Search for specific files and directories in the deleted, lost and root folders</translation>
    </message>
    <message>
        <source>&amp;Options...</source>
        <translation>&amp;Options...</translation>
    </message>
    <message>
        <source>Set program options</source>
        <translation>Set program options</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>Quit the application</source>
        <translation>Quit the application</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>Select &amp;all</source>
        <translation>Select &amp;all</translation>
    </message>
    <message>
        <source>Select all items</source>
        <translation>Select all items</translation>
    </message>
    <message>
        <source>&amp;Invert selection</source>
        <translation>&amp;Invert selection</translation>
    </message>
    <message>
        <source>Invert the selected items</source>
        <translation>Invert the selected items</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>&amp;Toolbar</source>
        <translation>&amp;Toolbar</translation>
    </message>
    <message>
        <source>Toggle the display of the toolbar</source>
        <translation>Toggle the display of the toolbar</translation>
    </message>
    <message>
        <source>Stat&amp;us bar</source>
        <translation>Stat&amp;us bar</translation>
    </message>
    <message>
        <source>Toggle the display of the status bar</source>
        <translation>Toggle the display of the status bar</translation>
    </message>
    <message>
        <source>&amp;Large Icons</source>
        <translation>&amp;Large Icons</translation>
    </message>
    <message>
        <source>&amp;Small Icons</source>
        <translation>&amp;Small Icons</translation>
    </message>
    <message>
        <source>L&amp;ist</source>
        <translation>L&amp;ist</translation>
    </message>
    <message>
        <source>&amp;Details</source>
        <translation>&amp;Details</translation>
    </message>
    <message>
        <source>by &amp;name</source>
        <translation>by &amp;name</translation>
    </message>
    <message>
        <source>by &amp;date</source>
        <translation>by &amp;date</translation>
    </message>
    <message>
        <source>by &amp;size</source>
        <translation>by &amp;size</translation>
    </message>
    <message>
        <source>by &amp;type</source>
        <translation>by &amp;type</translation>
    </message>
    <message>
        <source>&amp;descending order</source>
        <translation>&amp;descending order</translation>
    </message>
    <message>
        <source>&amp;ascending order</source>
        <translation>&amp;ascending order</translation>
    </message>
    <message>
        <source>&amp;Drive info...</source>
        <translation>&amp;Drive info...</translation>
    </message>
    <message>
        <source>Show physical drive information</source>
        <translation>Show physical drive information</translation>
    </message>
    <message>
        <source>&amp;Info</source>
        <translation>&amp;Info</translation>
    </message>
    <message>
        <source>&amp;System info...</source>
        <translation>&amp;System info...</translation>
    </message>
    <message>
        <source>Show system information</source>
        <translation>Show system information</translation>
    </message>
    <message>
        <source>&amp;Tools</source>
        <translation>&amp;Tools</translation>
    </message>
    <message>
        <source>&amp;Find lost data...</source>
        <translation>&amp;Find lost data...</translation>
    </message>
    <message>
        <source>Find lost data on selected drive</source>
        <translation>Find lost data on selected drive</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>&amp;Help topics</source>
        <translation>&amp;Help topics</translation>
    </message>
    <message>
        <source>&amp;About...</source>
        <translation>&amp;About...</translation>
    </message>
    <message>
        <source>Arrange &amp;items</source>
        <translation>Arrange &amp;items</translation>
    </message>
    <message>
        <source>S&amp;kin</source>
        <translation>S&amp;kin</translation>
    </message>
    <message>
        <source>Draw the window in this colour scheme</source>
        <translation>Draw the window in this colour scheme</translation>
    </message>
    <message>
        <source>&amp;System colours</source>
        <translation>&amp;System colours</translation>
    </message>
    <message>
        <source>打开磁盘</source>
        <translation>Open drive</translation>
    </message>
    <message>
        <source>恢复数据</source>
        <translation>Recover data</translation>
    </message>
    <message>
        <source>搜索数据</source>
        <translation>Search data</translation>
    </message>
    <message>
        <source>Search for specific files and directories</source>
        <translation>Search for specific files and directories</translation>
    </message>
    <message>
        <source>深度恢复</source>
        <translation>Deep recovery</translation>
    </message>
    <message>
        <source>直接qq对话</source>
        <translation>Chat on QQ</translation>
    </message>
    <message>
        <source>qq</source>
        <translation>qq</translation>
    </message>
    <message>
        <source>联系我们</source>
        <translation>Contact us</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Go to parent directory</source>
        <translation>Go to parent directory</translation>
    </message>
    <message>
        <source>Icon view</source>
        <translation>Icon view</translation>
    </message>
    <message>
        <source>Small icon view</source>
        <translation>Small icon view</translation>
    </message>
    <message>
        <source>Details view</source>
        <translation>Details view</translation>
    </message>
    <message>
        <source>提交您的问题，工程师5分钟与您联系</source>
        <translation>Send us your question: an engineer contacts you within 5 minutes</translation>
    </message>
    <message>
        <source>Error: </source>
        <translation>Error: </translation>
    </message>
    <message>
        <source>&amp;Save  to...</source>
        <translation>&amp;Save  to...</translation>
    </message>
    <message>
        <source>View as &amp;hex dump...</source>
        <translation>View as &amp;hex dump...</translation>
    </message>
    <message>
        <source>View as &amp;text...</source>
        <translation>View as &amp;text...</translation>
    </message>
    <message>
        <source>Memory usage: %1 Bytes</source>
        <translation>Memory usage: %1 Bytes</translation>
    </message>
    <message>
        <source>%1 ends at sector %2, past the end of %3 (%4 sectors): the disk is shorter than its partition table says</source>
        <translation>%1 ends at sector %2, past the end of %3 (%4 sectors): the disk is shorter than its partition table says</translation>
    </message>
    <message>
        <source> (and %1 more drives past the end of their disks)</source>
        <translation> (and %1 more drives past the end of their disks)</translation>
    </message>
    <message>
        <source>Lost-drive search of %1 stopped: the list holds what was found so far</source>
        <translation>Lost-drive search of %1 stopped: the list holds what was found so far</translation>
    </message>
    <message>
        <source>Lost-drive search of %1: no lost drive found</source>
        <translation>Lost-drive search of %1: no lost drive found</translation>
    </message>
    <message>
        <source>Lost-drive search of %1: lost drives found: %2</source>
        <translation>Lost-drive search of %1: lost drives found: %2</translation>
    </message>
    <message>
        <source>The boot sector of this drive could not be read, so it cannot be opened.</source>
        <translation>The boot sector of this drive could not be read, so it cannot be opened.</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>Folders</translation>
    </message>
    <message>
        <source>%1 on %2: choose a folder</source>
        <translation>%1 on %2: choose a folder</translation>
    </message>
    <message>
        <source>These images cannot be opened:</source>
        <translation>These images cannot be opened:</translation>
    </message>
    <message>
        <source>%1 on %2 (%3) - %4</source>
        <translation>%1 on %2 (%3) - %4</translation>
    </message>
    <message>
        <source>%1 KB</source>
        <translation>%1 KB</translation>
    </message>
    <message>
        <source>%1 MB</source>
        <translation>%1 MB</translation>
    </message>
    <message>
        <source>%1 GB</source>
        <translation>%1 GB</translation>
    </message>
    <message>
        <source>Content of '%1'</source>
        <translation>Content of '%1'</translation>
    </message>
    <message>
        <source>%1 Object(s)</source>
        <translation>%1 Object(s)</translation>
    </message>
    <message>
        <source>%1 Object(s) selected</source>
        <translation>%1 Object(s) selected</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source> (and %1 more)</source>
        <translation> (and %1 more)</translation>
    </message>
    <message>
        <source>Saved %1 (%2) to %3.</source>
        <translation>Saved %1 (%2) to %3.</translation>
    </message>
    <message>
        <source>file</source>
        <translation>file</translation>
    </message>
    <message>
        <source>files</source>
        <translation>files</translation>
    </message>
    <message>
        <source>file was</source>
        <translation>file was</translation>
    </message>
    <message>
        <source>files were</source>
        <translation>files were</translation>
    </message>
    <message>
        <source> saved only as far as the volume holds it.</source>
        <translation> saved only as far as the volume holds it.</translation>
    </message>
    <message>
        <source>file holds</source>
        <translation>file holds</translation>
    </message>
    <message>
        <source>files hold</source>
        <translation>files hold</translation>
    </message>
    <message>
        <source> zeros where sectors could not be read.</source>
        <translation> zeros where sectors could not be read.</translation>
    </message>
    <message>
        <source>item was</source>
        <translation>item was</translation>
    </message>
    <message>
        <source>items were</source>
        <translation>items were</translation>
    </message>
    <message>
        <source> not saved.</source>
        <translation> not saved.</translation>
    </message>
    <message>
        <source>Saving was stopped before the end.</source>
        <translation>Saving was stopped before the end.</translation>
    </message>
    <message>
        <source>Nothing was saved to </source>
        <translation>Nothing was saved to </translation>
    </message>
    <message>
        <source>: </source>
        <translation>: </translation>
    </message>
    <message>
        <source>saving was stopped.</source>
        <translation>saving was stopped.</translation>
    </message>
    <message>
        <source>the files already there were kept.</source>
        <translation>the files already there were kept.</translation>
    </message>
    <message>
        <source>the selection holds no files.</source>
        <translation>the selection holds no files.</translation>
    </message>
    <message>
        <source>Open folder</source>
        <translation>Open folder</translation>
    </message>
    <message>
        <source>Saved</source>
        <translation>Saved</translation>
    </message>
    <message>
        <source>Nothing saved</source>
        <translation>Nothing saved</translation>
    </message>
    <message>
        <source>Lost-data search stopped: the list holds what was found so far</source>
        <translation>Lost-data search stopped: the list holds what was found so far</translation>
    </message>
    <message>
        <source>Lost-data search of clusters %1 to %2: nothing found</source>
        <translation>Lost-data search of clusters %1 to %2: nothing found</translation>
    </message>
    <message>
        <source>Lost-data search: %1 items found in Lost</source>
        <translation>Lost-data search: %1 items found in Lost</translation>
    </message>
    <message>
        <source>Search stopped: the list holds what was found so far</source>
        <translation>Search stopped: the list holds what was found so far</translation>
    </message>
    <message>
        <source>Search: %1 found</source>
        <translation>Search: %1 found</translation>
    </message>
    <message>
        <source>Nothing found: no file or folder in Deleted, Lost or Root matches "</source>
        <translation>Nothing found: no file or folder in Deleted, Lost or Root matches "</translation>
    </message>
    <message>
        <source>no FAT (consecutive)</source>
        <translation>no FAT (consecutive)</translation>
    </message>
    <message>
        <source>FAT %1</source>
        <translation>FAT %1</translation>
    </message>
    <message>
        <source>Press F1 for help</source>
        <translation>Press F1 for help</translation>
    </message>
    <message>
        <source>%1.</source>
        <translation>%1.</translation>
    </message>
    <message>
        <source>&amp;Copy the disk to an image first…</source>
        <translation>&amp;Copy the disk to an image first…</translation>
    </message>
    <message>
        <source>Copy the open drive's disk into an image file, with a map of what could not be read, and recover from the copy</source>
        <translation>Copy the open drive's disk into an image file, with a map of what could not be read, and recover from the copy</translation>
    </message>
    <message>
        <source>Copy the disk to an image</source>
        <translation>Copy the disk to an image</translation>
    </message>
    <message>
        <source>Disk images (*.img);;All files (*)</source>
        <translation>Disk images (*.img);;All files (*)</translation>
    </message>
    <message>
        <source>Copy of %1 into %2 finished: %3 of %4 rescued</source>
        <translation>Copy of %1 into %2 finished: %3 of %4 rescued</translation>
    </message>
    <message>
        <source>; bad areas: %1 (%2), zeros in the image</source>
        <translation>; bad areas: %1 (%2), zeros in the image</translation>
    </message>
    <message>
        <source>Copy of %1 into %2 stopped: %3 of %4 rescued</source>
        <translation>Copy of %1 into %2 stopped: %3 of %4 rescued</translation>
    </message>
    <message>
        <source>; bad areas so far: %1 (%2)</source>
        <translation>; bad areas so far: %1 (%2)</translation>
    </message>
    <message>
        <source>; copy into the same image again to resume it</source>
        <translation>; copy into the same image again to resume it</translation>
    </message>
    <message>
        <source>Copy of %1 into %2 failed: %3</source>
        <translation>Copy of %1 into %2 failed: %3</translation>
    </message>
    <message>
        <source>The copy of %1 into %2 stopped: %3</source>
        <translation>The copy of %1 into %2 stopped: %3</translation>
    </message>
</context>
<context>
    <name>tw::app::TOptionsDialog</name>
    <message>
        <source>Options</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>File list</source>
        <translation>File list</translation>
    </message>
    <message>
        <source>S&amp;elect...</source>
        <translation>S&amp;elect...</translation>
    </message>
    <message>
        <source>Font:</source>
        <translation>Font:</translation>
    </message>
    <message>
        <source>Sample:</source>
        <translation>Sample:</translation>
    </message>
    <message>
        <source>Display</source>
        <translation>Display</translation>
    </message>
    <message>
        <source>Deleted character</source>
        <translation>Deleted character</translation>
    </message>
    <message>
        <source>1 Byte (Ansi):</source>
        <translation>1 Byte (Ansi):</translation>
    </message>
    <message>
        <source>2 Byte (multi-byte):</source>
        <translation>2 Byte (multi-byte):</translation>
    </message>
    <message>
        <source>Lost files</source>
        <translation>Lost files</translation>
    </message>
    <message>
        <source>Find lost files</source>
        <translation>Find lost files</translation>
    </message>
    <message>
        <source>(files not referenced from a directory)</source>
        <translation>(files not referenced from a directory)</translation>
    </message>
    <message>
        <source>Default file size:</source>
        <translation>Default file size:</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Files</translation>
    </message>
    <message>
        <source>Physical drives (Win9x)</source>
        <translation>Physical drives (Win9x)</translation>
    </message>
    <message>
        <source>Use BIOS services (INT13)</source>
        <translation>Use BIOS services (INT13)</translation>
    </message>
    <message>
        <source>Use BIOS services (INT13 Extensions)</source>
        <translation>Use BIOS services (INT13 Extensions)</translation>
    </message>
    <message>
        <source>Logical drives (Win9x)</source>
        <translation>Logical drives (Win9x)</translation>
    </message>
    <message>
        <source>Use Windows 'absolute read' services (INT25) </source>
        <translation>Use Windows 'absolute read' services (INT25) </translation>
    </message>
    <message>
        <source>Enable read-ahead caching</source>
        <translation>Enable read-ahead caching</translation>
    </message>
    <message>
        <source>Enable Windows serious error messages</source>
        <translation>Enable Windows serious error messages</translation>
    </message>
    <message>
        <source>Drive access</source>
        <translation>Drive access</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <source>If you save the options any lost or deleted data<byte value="xd" />on the system drive may be overwritten!<byte value="xd" /><byte value="xd" />Are you sure to proceed?</source>
        <translation>If you save the options any lost or deleted data<byte value="xd" />on the system drive may be overwritten!<byte value="xd" /><byte value="xd" />Are you sure to proceed?</translation>
    </message>
</context>
<context>
    <name>tw::app::TPreviewDrvDialog</name>
    <message>
        <source>Preview logical drive</source>
        <translation>Preview logical drive</translation>
    </message>
    <message>
        <source>Physical sector:</source>
        <translation>Physical sector:</translation>
    </message>
    <message>
        <source>Total sectors:</source>
        <translation>Total sectors:</translation>
    </message>
    <message>
        <source>Sectors per cluster:</source>
        <translation>Sectors per cluster:</translation>
    </message>
    <message>
        <source>FAT type detected:</source>
        <translation>FAT type detected:</translation>
    </message>
    <message>
        <source>OEM name:</source>
        <translation>OEM name:</translation>
    </message>
    <message>
        <source>Volume label:</source>
        <translation>Volume label:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Root directory (unsorted):</source>
        <translation>Root directory (unsorted):</translation>
    </message>
</context>
<context>
    <name>tw::app::TWelcomeDialog</name>
    <message>
        <source>选择恢复模式</source>
        <translation>Choose a recovery mode</translation>
    </message>
    <message>
        <source>如果您恢复出来的文件有损坏，请联系我们，网站：</source>
        <translation>If the files you recovered are damaged, contact us. Web site: </translation>
    </message>
    <message>
        <source>，qq:</source>
        <translation>, QQ: </translation>
    </message>
    <message>
        <source>直接联系qq</source>
        <translation>Chat on QQ</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>恢复删除的数据</source>
        <translation>Recover deleted data</translation>
    </message>
    <message>
        <source>恢复丢失的数据，快速格式化，或者系统崩溃导致的数据丢失！</source>
        <translation>Recover data lost to a quick format, a system crash or other causes!</translation>
    </message>
    <message>
        <source>寻找丢失的分区</source>
        <translation>Find lost partitions</translation>
    </message>
</context>
<context>
    <name>tw::core</name>
    <message>
        <source>Root</source>
        <translation>Root</translation>
    </message>
    <message>
        <source>Deleted</source>
        <translation>Deleted</translation>
    </message>
    <message>
        <source>Lost</source>
        <translation>Lost</translation>
    </message>
    <message>
        <source>Searched</source>
        <translation>Searched</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>Date modified</source>
        <translation>Date modified</translation>
    </message>
    <message>
        <source>Cluster</source>
        <translation>Cluster</translation>
    </message>
    <message>
        <source>Condition</source>
        <translation>Condition</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>good</source>
        <translation>good</translation>
    </message>
    <message>
        <source>verified</source>
        <translation>verified</translation>
    </message>
    <message>
        <source>likely</source>
        <translation>likely</translation>
    </message>
    <message>
        <source>partial</source>
        <translation>partial</translation>
    </message>
    <message>
        <source>overwritten</source>
        <translation>overwritten</translation>
    </message>
    <message>
        <source>poor</source>
        <translation>poor</translation>
    </message>
    <message>
        <source>File Folder</source>
        <translation>File Folder</translation>
    </message>
    <message>
        <source>File</source>
        <translation>File</translation>
    </message>
    <message>
        <source>%1 File</source>
        <translation>%1 File</translation>
    </message>
    <message>
        <source>NONAME</source>
        <translation>NONAME</translation>
    </message>
    <message>
        <source>  (GUID partition table)</source>
        <translation>  (GUID partition table)</translation>
    </message>
    <message>
        <source>Scanning devices</source>
        <translation>Scanning devices</translation>
    </message>
    <message>
        <source>Scanning drives</source>
        <translation>Scanning drives</translation>
    </message>
    <message>
        <source>Please wait...</source>
        <translation>Please wait...</translation>
    </message>
    <message>
        <source>Find lost data - Please wait...</source>
        <translation>Find lost data - Please wait...</translation>
    </message>
    <message>
        <source>Checking deleted files</source>
        <translation>Checking deleted files</translation>
    </message>
    <message>
        <source>Preparing for saving...</source>
        <translation>Preparing for saving...</translation>
    </message>
    <message>
        <source>Saving files...</source>
        <translation>Saving files...</translation>
    </message>
    <message>
        <source>Scanning cluster %1</source>
        <translation>Scanning cluster %1</translation>
    </message>
    <message>
        <source>Scanning sector %1</source>
        <translation>Scanning sector %1</translation>
    </message>
    <message>
        <source>Physical sector %1</source>
        <translation>Physical sector %1</translation>
    </message>
    <message>
        <source>Lost directories found: %1</source>
        <translation>Lost directories found: %1</translation>
    </message>
    <message>
        <source>Lost files found: %1</source>
        <translation>Lost files found: %1</translation>
    </message>
    <message>
        <source>Lost drives found: %1</source>
        <translation>Lost drives found: %1</translation>
    </message>
    <message>
        <source>File: %1</source>
        <translation>File: %1</translation>
    </message>
    <message>
        <source>On device: %1</source>
        <translation>On device: %1</translation>
    </message>
    <message>
        <source>Time left: %1</source>
        <translation>Time left: %1</translation>
    </message>
    <message>
        <source>Speed: %1</source>
        <translation>Speed: %1</translation>
    </message>
    <message>
        <source>none</source>
        <translation>none</translation>
    </message>
    <message>
        <source>DRIVE (without BootSec)</source>
        <translation>DRIVE (without BootSec)</translation>
    </message>
    <message>
        <source>Find logical drives - Please wait...</source>
        <translation>Find logical drives - Please wait...</translation>
    </message>
    <message>
        <source>Reading deleted folders - Please wait...</source>
        <translation>Reading deleted folders - Please wait...</translation>
    </message>
    <message>
        <source>Start sector</source>
        <translation>Start sector</translation>
    </message>
    <message>
        <source>End sector</source>
        <translation>End sector</translation>
    </message>
    <message>
        <source>Start cluster</source>
        <translation>Start cluster</translation>
    </message>
    <message>
        <source>End cluster</source>
        <translation>End cluster</translation>
    </message>
    <message>
        <source>Start sector (min. 0)</source>
        <translation>Start sector (min. 0)</translation>
    </message>
    <message>
        <source>Start cluster (min. 2)</source>
        <translation>Start cluster (min. 2)</translation>
    </message>
    <message>
        <source>no FAT (consecutive)</source>
        <translation>no FAT (consecutive)</translation>
    </message>
    <message>
        <source>Number of processors:</source>
        <translation>Number of processors:</translation>
    </message>
    <message>
        <source>CPU type:</source>
        <translation>CPU type:</translation>
    </message>
    <message>
        <source>Display resolution:</source>
        <translation>Display resolution:</translation>
    </message>
    <message>
        <source>Installed RAM:</source>
        <translation>Installed RAM:</translation>
    </message>
    <message>
        <source>Frequency:</source>
        <translation>Frequency:</translation>
    </message>
    <message>
        <source>Windows version:</source>
        <translation>Windows version:</translation>
    </message>
    <message>
        <source>Windows mode:</source>
        <translation>Windows mode:</translation>
    </message>
    <message>
        <source>Swap file size:</source>
        <translation>Swap file size:</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>NT_read error</source>
        <translation>NT_read error</translation>
    </message>
    <message>
        <source>Bad parameters for calculating logical drive information from Boot Sector</source>
        <translation>Bad parameters for calculating logical drive information from Boot Sector</translation>
    </message>
    <message>
        <source>path too long</source>
        <translation>path too long</translation>
    </message>
    <message>
        <source>its first cluster lies outside the volume; nothing was saved</source>
        <translation>its first cluster lies outside the volume; nothing was saved</translation>
    </message>
    <message>
        <source>the source could not be read</source>
        <translation>the source could not be read</translation>
    </message>
    <message>
        <source>a file of that name is in the way</source>
        <translation>a file of that name is in the way</translation>
    </message>
    <message>
        <source>not a folder</source>
        <translation>not a folder</translation>
    </message>
    <message>
        <source>no space left on device</source>
        <translation>no space left on device</translation>
    </message>
    <message>
        <source>permission denied</source>
        <translation>permission denied</translation>
    </message>
    <message>
        <source>read-only file system</source>
        <translation>read-only file system</translation>
    </message>
    <message>
        <source>no such file or directory</source>
        <translation>no such file or directory</translation>
    </message>
    <message>
        <source>file name too long</source>
        <translation>file name too long</translation>
    </message>
    <message>
        <source>file too large</source>
        <translation>file too large</translation>
    </message>
    <message>
        <source>disk quota exceeded</source>
        <translation>disk quota exceeded</translation>
    </message>
    <message>
        <source>input/output error</source>
        <translation>input/output error</translation>
    </message>
    <message>
        <source>not a directory</source>
        <translation>not a directory</translation>
    </message>
    <message>
        <source>is a directory</source>
        <translation>is a directory</translation>
    </message>
    <message>
        <source>file exists</source>
        <translation>file exists</translation>
    </message>
    <message>
        <source>operation not permitted</source>
        <translation>operation not permitted</translation>
    </message>
    <message>
        <source>Debug Box</source>
        <translation>Debug Box</translation>
    </message>
    <message>
        <source>Hexdump: </source>
        <translation>Hexdump: </translation>
    </message>
    <message>
        <source>application started</source>
        <translation>application started</translation>
    </message>
    <message>
        <source>application closed</source>
        <translation>application closed</translation>
    </message>
    <message>
        <source>detect devices...</source>
        <translation>detect devices...</translation>
    </message>
    <message>
        <source>the allocation bitmap of the exFAT volume cannot be read; no cluster counts as free</source>
        <translation>the allocation bitmap of the exFAT volume cannot be read; no cluster counts as free</translation>
    </message>
    <message>
        <source>cut name</source>
        <translation>cut name</translation>
    </message>
    <message>
        <source>subfolder's ..</source>
        <translation>subfolder's ..</translation>
    </message>
    <message>
        <source>allocation order</source>
        <translation>allocation order</translation>
    </message>
    <message>
        <source>volume</source>
        <translation>volume</translation>
    </message>
    <message>
        <source>exFAT volume</source>
        <translation>exFAT volume</translation>
    </message>
    <message>
        <source>the boot record is cut short</source>
        <translation>the boot record is cut short</translation>
    </message>
    <message>
        <source>the boot sector is cut short</source>
        <translation>the boot sector is cut short</translation>
    </message>
    <message>
        <source>the FAT has no sectors</source>
        <translation>the FAT has no sectors</translation>
    </message>
    <message>
        <source>the cluster heap starts inside the FATs</source>
        <translation>the cluster heap starts inside the FATs</translation>
    </message>
    <message>
        <source>the cluster heap has no clusters</source>
        <translation>the cluster heap has no clusters</translation>
    </message>
    <message>
        <source>more clusters than a FAT can number</source>
        <translation>more clusters than a FAT can number</translation>
    </message>
    <message>
        <source>the cluster heap reaches past the volume's end</source>
        <translation>the cluster heap reaches past the volume's end</translation>
    </message>
    <message>
        <source>Scanning cluster %1 (sub-directory)</source>
        <translation>Scanning cluster %1 (sub-directory)</translation>
    </message>
    <message>
        <source>Scanning sector %1 (sub-directory)</source>
        <translation>Scanning sector %1 (sub-directory)</translation>
    </message>
    <message>
        <source>Physical sector %1 of %2</source>
        <translation>Physical sector %1 of %2</translation>
    </message>
    <message>
        <source>Deleted folder clusters found: %1</source>
        <translation>Deleted folder clusters found: %1</translation>
    </message>
    <message>
        <source>Checking BIOS drive %1</source>
        <translation>Checking BIOS drive %1</translation>
    </message>
    <message>
        <source>Checking Windows drive %1</source>
        <translation>Checking Windows drive %1</translation>
    </message>
    <message>
        <source>Time left: %1 second(s)</source>
        <translation>Time left: %1 second(s)</translation>
    </message>
    <message>
        <source>Time left: %1 minute(s)</source>
        <translation>Time left: %1 minute(s)</translation>
    </message>
    <message>
        <source>floppy disk #%1</source>
        <translation>floppy disk #%1</translation>
    </message>
    <message>
        <source>removable disk #%1</source>
        <translation>removable disk #%1</translation>
    </message>
    <message>
        <source>fixed disk #%1</source>
        <translation>fixed disk #%1</translation>
    </message>
    <message>
        <source>unknown disk #%1</source>
        <translation>unknown disk #%1</translation>
    </message>
    <message>
        <source>Windows drive %1</source>
        <translation>Windows drive %1</translation>
    </message>
    <message>
        <source>End sector (max. %1)</source>
        <translation>End sector (max. %1)</translation>
    </message>
    <message>
        <source>End cluster (max. %1)</source>
        <translation>End cluster (max. %1)</translation>
    </message>
    <message>
        <source>FAT %1</source>
        <translation>FAT %1</translation>
    </message>
    <message>
        <source>%1x%2, %3-bits(%4 colors)</source>
        <translation>%1x%2, %3-bits(%4 colors)</translation>
    </message>
    <message>
        <source>%1 (Build %2)</source>
        <translation>%1 (Build %2)</translation>
    </message>
    <message>
        <source>%1, stepping level %2, stepping %3</source>
        <translation>%1, stepping level %2, stepping %3</translation>
    </message>
    <message>
        <source>%1, model number %2, stepping %3</source>
        <translation>%1, model number %2, stepping %3</translation>
    </message>
    <message>
        <source>bad parameter in boot sector: bytes per sector (%1) &gt; 32768 !</source>
        <translation>bad parameter in boot sector: bytes per sector (%1) &gt; 32768 !</translation>
    </message>
    <message>
        <source>bad parameter in boot sector: root directory cluster (%1) &gt; count of clusters !</source>
        <translation>bad parameter in boot sector: root directory cluster (%1) &gt; count of clusters !</translation>
    </message>
    <message>
        <source>bad parameter in boot sector: root directory cluster (%1) &lt; 2 !</source>
        <translation>bad parameter in boot sector: root directory cluster (%1) &lt; 2 !</translation>
    </message>
    <message>
        <source>error no.%1<byte value="xd" />
drv:%2 LBA:%3 blocks:%4<byte value="xd" />
<byte value="xd" />
Abort, Retry or Ignore?</source>
        <translation>error no.%1<byte value="xd" />
drv:%2 LBA:%3 blocks:%4<byte value="xd" />
<byte value="xd" />
Abort, Retry or Ignore?</translation>
    </message>
    <message>
        <source>This folder already contains a file called '%1'.<byte value="xd" /><byte value="xd" />Would you like to replace the existing file?</source>
        <translation>This folder already contains a file called '%1'.<byte value="xd" /><byte value="xd" />Would you like to replace the existing file?</translation>
    </message>
    <message>
        <source>This folder already contains a folder called '%1'<byte value="xd" /><byte value="xd" />If the files in the existing folder have the same name as files you are saving, do you want to replace the existing files?</source>
        <translation>This folder already contains a folder called '%1'<byte value="xd" /><byte value="xd" />If the files in the existing folder have the same name as files you are saving, do you want to replace the existing files?</translation>
    </message>
    <message>
        <source>Cannot save file %1. There is not enough free space on drive %2.</source>
        <translation>Cannot save file %1. There is not enough free space on drive %2.</translation>
    </message>
    <message>
        <source>Could not create directory: %1! (%2)</source>
        <translation>Could not create directory: %1! (%2)</translation>
    </message>
    <message>
        <source>Could not write to destination file: %1! (%2)</source>
        <translation>Could not write to destination file: %1! (%2)</translation>
    </message>
    <message>
        <source>Could not read source file! (dev:%1, cluster:%2, size: %3)</source>
        <translation>Could not read source file! (dev:%1, cluster:%2, size: %3)</translation>
    </message>
    <message>
        <source>partial: the volume holds %1 of its %2 bytes</source>
        <translation>partial: the volume holds %1 of its %2 bytes</translation>
    </message>
    <message>
        <source>Not enough free space on drive %1: saving to %2 needs %3, %4 free.</source>
        <translation>Not enough free space on drive %1: saving to %2 needs %3, %4 free.</translation>
    </message>
    <message>
        <source>Cannot save to %1: it lies on the disk being recovered (%2). Saving there would overwrite the data that is to be recovered; choose a folder on another disk.</source>
        <translation>Cannot save to %1: it lies on the disk being recovered (%2). Saving there would overwrite the data that is to be recovered; choose a folder on another disk.</translation>
    </message>
    <message>
        <source>Cannot save to %1: %2.</source>
        <translation>Cannot save to %1: %2.</translation>
    </message>
    <message>
        <source>Could not write the report: %1: %2</source>
        <translation>Could not write the report: %1: %2</translation>
    </message>
    <message>
        <source>%1 does not exist</source>
        <translation>%1 does not exist</translation>
    </message>
    <message>
        <source>%1 cannot be read: permission denied: run with permission to read disks</source>
        <translation>%1 cannot be read: permission denied: run with permission to read disks</translation>
    </message>
    <message>
        <source>%1 cannot be read: %2</source>
        <translation>%1 cannot be read: %2</translation>
    </message>
    <message>
        <source>%1 is a folder, not a disk image</source>
        <translation>%1 is a folder, not a disk image</translation>
    </message>
    <message>
        <source>%1 is a pipe, not a disk image</source>
        <translation>%1 is a pipe, not a disk image</translation>
    </message>
    <message>
        <source>%1 is a socket, not a disk image</source>
        <translation>%1 is a socket, not a disk image</translation>
    </message>
    <message>
        <source>%1 is a character device, not a disk</source>
        <translation>%1 is a character device, not a disk</translation>
    </message>
    <message>
        <source>%1 is empty</source>
        <translation>%1 is empty</translation>
    </message>
    <message>
        <source>%1: cannot be opened for reading (error %2)</source>
        <translation>%1: cannot be opened for reading (error %2)</translation>
    </message>
    <message>
        <source>%1: attached, but no readable device came of it</source>
        <translation>%1: attached, but no readable device came of it</translation>
    </message>
    <message>
        <source>%1: both floppy numbers are taken</source>
        <translation>%1: both floppy numbers are taken</translation>
    </message>
    <message>
        <source>%1: no drive letter is left</source>
        <translation>%1: no drive letter is left</translation>
    </message>
    <message>
        <source>%1: no hard disk number is left</source>
        <translation>%1: no hard disk number is left</translation>
    </message>
    <message>
        <source>--sector-size takes 512, 1024, 2048 or 4096, not '%1'</source>
        <translation>--sector-size takes 512, 1024, 2048 or 4096, not '%1'</translation>
    </message>
    <message>
        <source>%1 needs a file</source>
        <translation>%1 needs a file</translation>
    </message>
    <message>
        <source>TARNWELL_DEVICES: cannot read '%1'</source>
        <translation>TARNWELL_DEVICES: cannot read '%1'</translation>
    </message>
    <message>
        <source>sectors of %1 bytes</source>
        <translation>sectors of %1 bytes</translation>
    </message>
    <message>
        <source>clusters of %1 sectors</source>
        <translation>clusters of %1 sectors</translation>
    </message>
    <message>
        <source>FATs of %1 sectors</source>
        <translation>FATs of %1 sectors</translation>
    </message>
    <message>
        <source>the data area starts at sector %1, past the volume's %2 sectors</source>
        <translation>the data area starts at sector %1, past the volume's %2 sectors</translation>
    </message>
    <message>
        <source>a sector size shift of %1, outside 9 to 12</source>
        <translation>a sector size shift of %1, outside 9 to 12</translation>
    </message>
    <message>
        <source>clusters of 2^%1 sectors of %2 bytes, over 32 MiB</source>
        <translation>clusters of 2^%1 sectors of %2 bytes, over 32 MiB</translation>
    </message>
    <message>
        <source>%1 FATs</source>
        <translation>%1 FATs</translation>
    </message>
    <message>
        <source>the FAT starts at sector %1, inside the boot regions</source>
        <translation>the FAT starts at sector %1, inside the boot regions</translation>
    </message>
    <message>
        <source>the FAT is too short for its %1 clusters</source>
        <translation>the FAT is too short for its %1 clusters</translation>
    </message>
    <message>
        <source>the root folder starts at cluster %1, outside the cluster heap</source>
        <translation>the root folder starts at cluster %1, outside the cluster heap</translation>
    </message>
    <message>
        <source>a FAT of %1 sectors or a volume of %2 sectors</source>
        <translation>a FAT of %1 sectors or a volume of %2 sectors</translation>
    </message>
    <message>
        <source>drive selected: %1</source>
        <translation>drive selected: %1</translation>
    </message>
    <message>
        <source>detect drives on device %1...</source>
        <translation>detect drives on device %1...</translation>
    </message>
    <message>
        <source>partition table at sector %1 was already read or lies too deep; the chain ends here</source>
        <translation>partition table at sector %1 was already read or lies too deep; the chain ends here</translation>
    </message>
    <message>
        <source>the partition at sector %1 of %2 sectors ends past the end of %3 (%4 sectors): the disk is shorter than its partition table says</source>
        <translation>the partition at sector %1 of %2 sectors ends past the end of %3 (%4 sectors): the disk is shorter than its partition table says</translation>
    </message>
    <message>
        <source>the GUID partition table of %1 is damaged at its start; its backup at the last sector is read</source>
        <translation>the GUID partition table of %1 is damaged at its start; its backup at the last sector is read</translation>
    </message>
    <message>
        <source>lost GUID partition table on %1: its backup at sector %2 names %3 partitions</source>
        <translation>lost GUID partition table on %1: its backup at sector %2 names %3 partitions</translation>
    </message>
    <message>
        <source>boot sector at sector %1 is the copy of the volume at sector %2</source>
        <translation>boot sector at sector %1 is the copy of the volume at sector %2</translation>
    </message>
    <message>
        <source>%1 at sector %2 has lost its boot sector; it opens from the copy at sector %3</source>
        <translation>%1 at sector %2 has lost its boot sector; it opens from the copy at sector %3</translation>
    </message>
    <message>
        <source>the boot sector describes no volume: %1</source>
        <translation>the boot sector describes no volume: %1</translation>
    </message>
    <message>
        <source>the boot sector at sector %1 is not one; the volume opens from its backup at sector %2</source>
        <translation>the boot sector at sector %1 is not one; the volume opens from its backup at sector %2</translation>
    </message>
    <message>
        <source>the boot sector gives more clusters than FAT%1 numbers; %2 are read</source>
        <translation>the boot sector gives more clusters than FAT%1 numbers; %2 are read</translation>
    </message>
    <message>
        <source>the exFAT boot region at sector %1 is damaged; the volume opens from its backup at sector %2</source>
        <translation>the exFAT boot region at sector %1 is damaged; the volume opens from its backup at sector %2</translation>
    </message>
    <message>
        <source>the exFAT boot sector gives %1 clusters; %2 are read</source>
        <translation>the exFAT boot sector gives %1 clusters; %2 are read</translation>
    </message>
    <message>
        <source>FAT startsec: %1, endsec: %2</source>
        <translation>FAT startsec: %1, endsec: %2</translation>
    </message>
    <message>
        <source>data startsec: %1</source>
        <translation>data startsec: %1</translation>
    </message>
    <message>
        <source>root clus: %1</source>
        <translation>root clus: %1</translation>
    </message>
    <message>
        <source>rebuilt FAT%1 volume read as FAT32: FAT sectors %2..%3 (%4 copies), data from sector %5, %6 sectors per cluster, root sector %7</source>
        <translation>rebuilt FAT%1 volume read as FAT32: FAT sectors %2..%3 (%4 copies), data from sector %5, %6 sectors per cluster, root sector %7</translation>
    </message>
    <message>
        <source>rebuilt FAT%1 volume: FATs from sector %2 (%3 of %4 sectors), root folder in %5 sectors, data from sector %6, %7 sectors</source>
        <translation>rebuilt FAT%1 volume: FATs from sector %2 (%3 of %4 sectors), root folder in %5 sectors, data from sector %6, %7 sectors</translation>
    </message>
    <message>
        <source>rebuilt FAT32 volume starts at sector %1 (%2 reserved sectors) and holds %3 sectors</source>
        <translation>rebuilt FAT32 volume starts at sector %1 (%2 reserved sectors) and holds %3 sectors</translation>
    </message>
    <message>
        <source>rebuilt volume fills its partition from sector %1: %2 reserved sectors, %3 sectors</source>
        <translation>rebuilt volume fills its partition from sector %1: %2 reserved sectors, %3 sectors</translation>
    </message>
    <message>
        <source>FATs from sector %1 belong to the volume at sector %2; no drive rebuilt</source>
        <translation>FATs from sector %1 belong to the volume at sector %2; no drive rebuilt</translation>
    </message>
    <message>
        <source>%1 error, wrong parameter: cluster %2 (valid range is 0-%3)</source>
        <translation>%1 error, wrong parameter: cluster %2 (valid range is 0-%3)</translation>
    </message>
    <message>
        <source>GetFAT error, wrong parameter: N %1 (valid range is 2-%2)</source>
        <translation>GetFAT error, wrong parameter: N %1 (valid range is 2-%2)</translation>
    </message>
    <message>
        <source>cluster chain from %1 ends at value %2 after %3 steps</source>
        <translation>cluster chain from %1 ends at value %2 after %3 steps</translation>
    </message>
    <message>
        <source>folder chain from cluster %1 holds more than %2 entries; it ends here</source>
        <translation>folder chain from cluster %1 holds more than %2 entries; it ends here</translation>
    </message>
    <message>
        <source>folder read without a chain ends before cluster %1, which holds no directory entries</source>
        <translation>folder read without a chain ends before cluster %1, which holds no directory entries</translation>
    </message>
    <message>
        <source>folder %1 lies %2 levels deep; its subfolders are not listed</source>
        <translation>folder %1 lies %2 levels deep; its subfolders are not listed</translation>
    </message>
    <message>
        <source>folder %1: its entries stop at cluster %2 without an end marker; it may hold more entries elsewhere</source>
        <translation>folder %1: its entries stop at cluster %2 without an end marker; it may hold more entries elsewhere</translation>
    </message>
    <message>
        <source>folder entry %1 in %2 names cluster %3, outside the volume; left out</source>
        <translation>folder entry %1 in %2 names cluster %3, outside the volume; left out</translation>
    </message>
    <message>
        <source>folder entry %1 in %2 names an enclosing folder (cluster %3); left out</source>
        <translation>folder entry %1 in %2 names an enclosing folder (cluster %3); left out</translation>
    </message>
    <message>
        <source>folder %1 names cluster %2, a folder walked already; not entered again</source>
        <translation>folder %1 names cluster %2, a folder walked already; not entered again</translation>
    </message>
    <message>
        <source>entry set at cluster %1 does not hold together; passed over</source>
        <translation>entry set at cluster %1 does not hold together; passed over</translation>
    </message>
    <message>
        <source>file from cluster %1 claims %2 bytes, more than the volume's data area; it is read as %3 bytes</source>
        <translation>file from cluster %1 claims %2 bytes, more than the volume's data area; it is read as %3 bytes</translation>
    </message>
    <message>
        <source>file from cluster %1 runs past its chain at cluster %2; the rest reads as zeros</source>
        <translation>file from cluster %1 runs past its chain at cluster %2; the rest reads as zeros</translation>
    </message>
    <message>
        <source>file from cluster %1 has no valid cluster at byte %2; the rest reads as zeros</source>
        <translation>file from cluster %1 has no valid cluster at byte %2; the rest reads as zeros</translation>
    </message>
    <message>
        <source>deleted file %1 is read around the clusters of other deleted files: only so do its bytes hang together</source>
        <translation>deleted file %1 is read around the clusters of other deleted files: only so do its bytes hang together</translation>
    </message>
    <message>
        <source>deleted file %1 is read around the clusters of other deleted files whose bytes are their own: only so do its bytes hang together</source>
        <translation>deleted file %1 is read around the clusters of other deleted files whose bytes are their own: only so do its bytes hang together</translation>
    </message>
    <message>
        <source>deleted file %1 starts at cluster %2: its entry lost the high word of its first cluster, and only from there do its bytes hang together</source>
        <translation>deleted file %1 starts at cluster %2: its entry lost the high word of its first cluster, and only from there do its bytes hang together</translation>
    </message>
    <message>
        <source>deleted folder cluster %1 goes on at %2 (%3)</source>
        <translation>deleted folder cluster %1 goes on at %2 (%3)</translation>
    </message>
    <message>
        <source>folder cluster %1 goes on at %2 (%3)</source>
        <translation>folder cluster %1 goes on at %2 (%3)</translation>
    </message>
    <message>
        <source>lost folder cluster %1 goes on at %2 (%3)</source>
        <translation>lost folder cluster %1 goes on at %2 (%3)</translation>
    </message>
    <message>
        <source>lost folder clusters: %1 links more, not listed one by one</source>
        <translation>lost folder clusters: %1 links more, not listed one by one</translation>
    </message>
    <message>
        <source>lost exFAT folder at cluster %1 (%2 clusters)</source>
        <translation>lost exFAT folder at cluster %1 (%2 clusters)</translation>
    </message>
    <message>
        <source>lost folder %1 lies inside a volume image, whose entries name its own clusters; it is left out</source>
        <translation>lost folder %1 lies inside a volume image, whose entries name its own clusters; it is left out</translation>
    </message>
    <message>
        <source>the structure checks of found files have read what one search allows; found files from cluster %1 on are sized without them</source>
        <translation>the structure checks of found files have read what one search allows; found files from cluster %1 on are sized without them</translation>
    </message>
    <message>
        <source>the volume image %1 is listed as a drive at sector %2</source>
        <translation>the volume image %1 is listed as a drive at sector %2</translation>
    </message>
    <message>
        <source>%1 starts with a FAT boot sector, but its bytes do not hold the whole volume in one run; it is not read as a volume</source>
        <translation>%1 starts with a FAT boot sector, but its bytes do not hold the whole volume in one run; it is not read as a volume</translation>
    </message>
    <message>
        <source>file %1 was saved with %2 bytes of zeros where sectors could not be read</source>
        <translation>file %1 was saved with %2 bytes of zeros where sectors could not be read</translation>
    </message>
    <message>
        <source>%1 (lost)</source>
        <translation>%1 (lost)</translation>
    </message>
    <message>
        <source>%1 (backup boot sector)</source>
        <translation>%1 (backup boot sector)</translation>
    </message>
    <message>
        <source>%1 (backup partition table)</source>
        <translation>%1 (backup partition table)</translation>
    </message>
    <message>
        <source>%1 (inside %2)</source>
        <translation>%1 (inside %2)</translation>
    </message>
    <message>
        <source>Copying</source>
        <translation>Copying</translation>
    </message>
    <message>
        <source>Trimming</source>
        <translation>Trimming</translation>
    </message>
    <message>
        <source>Scraping</source>
        <translation>Scraping</translation>
    </message>
    <message>
        <source>Retrying bad sectors, pass %1 of %2</source>
        <translation>Retrying bad sectors, pass %1 of %2</translation>
    </message>
    <message>
        <source>Rescued: %1 of %2</source>
        <translation>Rescued: %1 of %2</translation>
    </message>
    <message>
        <source>Bad areas: %1 (%2)</source>
        <translation>Bad areas: %1 (%2)</translation>
    </message>
    <message>
        <source>the map and the image need files of their own</source>
        <translation>the map and the image need files of their own</translation>
    </message>
    <message>
        <source>cannot write %1: it lies on the disk being copied (%2)</source>
        <translation>cannot write %1: it lies on the disk being copied (%2)</translation>
    </message>
    <message>
        <source>cannot write %1: it is not a regular file</source>
        <translation>cannot write %1: it is not a regular file</translation>
    </message>
    <message>
        <source>cannot write %1: %2</source>
        <translation>cannot write %1: %2</translation>
    </message>
    <message>
        <source>%1 exists, and no map %2 says what it holds: remove it, or choose another file</source>
        <translation>%1 exists, and no map %2 says what it holds: remove it, or choose another file</translation>
    </message>
    <message>
        <source>%1 is missing, though its map %2 tells what was copied into it: remove the map to start afresh</source>
        <translation>%1 is missing, though its map %2 tells what was copied into it: remove the map to start afresh</translation>
    </message>
    <message>
        <source>%1 is the map of %2 bytes, and %3 holds %4</source>
        <translation>%1 is the map of %2 bytes, and %3 holds %4</translation>
    </message>
    <message>
        <source>%1: its blocks do not start on sectors of %2 bytes</source>
        <translation>%1: its blocks do not start on sectors of %2 bytes</translation>
    </message>
    <message>
        <source>%1 has no sectors to copy</source>
        <translation>%1 has no sectors to copy</translation>
    </message>
    <message>
        <source>the image: %1</source>
        <translation>the image: %1</translation>
    </message>
    <message>
        <source>the map: %1</source>
        <translation>the map: %1</translation>
    </message>
</context>
<context>
    <name>tw::ui::Skins</name>
    <message>
        <source>Acryl (internal)</source>
        <translation>Acryl (internal)</translation>
    </message>
    <message>
        <source>Beijing (internal)</source>
        <translation>Beijing (internal)</translation>
    </message>
    <message>
        <source>BlueGauze (internal)</source>
        <translation>BlueGauze (internal)</translation>
    </message>
    <message>
        <source>BlueIce (internal)</source>
        <translation>BlueIce (internal)</translation>
    </message>
    <message>
        <source>Desert (internal)</source>
        <translation>Desert (internal)</translation>
    </message>
    <message>
        <source>Golden (internal)</source>
        <translation>Golden (internal)</translation>
    </message>
    <message>
        <source>MacOS (internal)</source>
        <translation>MacOS (internal)</translation>
    </message>
    <message>
        <source>Office12Style (internal)</source>
        <translation>Office12Style (internal)</translation>
    </message>
    <message>
        <source>WMP11 (internal)</source>
        <translation>WMP11 (internal)</translation>
    </message>
    <message>
        <source>Office2007 Black (internal)</source>
        <translation>Office2007 Black (internal)</translation>
    </message>
</context>
<context>
    <name>tw::ui::TClusterDialogWindow</name>
    <message>
        <source>Select cluster range</source>
        <translation>Select cluster range</translation>
    </message>
</context>
<context>
    <name>tw::ui::TClusterMapView</name>
    <message>
        <source>Green: read for the file. Orange: read, but another file claims it too. Red: passed over, another file's. Grey: passed over, free.</source>
        <translation>Green: read for the file. Orange: read, but another file claims it too. Red: passed over, another file's. Grey: passed over, free.</translation>
    </message>
    <message>
        <source>Clusters from %1: %2 read</source>
        <translation>Clusters from %1: %2 read</translation>
    </message>
    <message>
        <source>, %1 also claimed by another file</source>
        <translation>, %1 also claimed by another file</translation>
    </message>
    <message>
        <source>, %1 passed over (another file's)</source>
        <translation>, %1 passed over (another file's)</translation>
    </message>
    <message>
        <source>, %1 passed over (free)</source>
        <translation>, %1 passed over (free)</translation>
    </message>
    <message>
        <source>, and more</source>
        <translation>, and more</translation>
    </message>
</context>
<context>
    <name>tw::ui::TDiskBar</name>
    <message>
        <source>%1: sectors %2 to %3</source>
        <translation>%1: sectors %2 to %3</translation>
    </message>
</context>
<context>
    <name>tw::ui::TRangeDialogBase</name>
    <message>
        <source>Size to scan:</source>
        <translation>Size to scan:</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>tw::ui::TRescueMapBar</name>
    <message>
        <source>finished</source>
        <translation>finished</translation>
    </message>
    <message>
        <source>not tried</source>
        <translation>not tried</translation>
    </message>
    <message>
        <source>to be read again</source>
        <translation>to be read again</translation>
    </message>
    <message>
        <source>bad sectors</source>
        <translation>bad sectors</translation>
    </message>
</context>
<context>
    <name>tw::ui::TSectorDialog</name>
    <message>
        <source>Select sector range</source>
        <translation>Select sector range</translation>
    </message>
</context>
<context>
    <name>tw::ui::TStatusDialogWindow</name>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>tw::ui::TViewerDialog</name>
    <message>
        <source>View</source>
        <translation>View</translation>
    </message>
    <message>
        <source>View as hex: </source>
        <translation>View as hex: </translation>
    </message>
    <message>
        <source>View as text: </source>
        <translation>View as text: </translation>
    </message>
    <message>
        <source>[truncated]</source>
        <translation>[truncated]</translation>
    </message>
</context>
</TS>
